#!/usr/bin/env bash
# Seeds the services' database with the game's own placeholder house ads and banners
# (art from tools/make_house_ads.py in data/houseads/), once: nothing is added when the
# banners are there already.
#   tools/seed_house_ads.sh SERVICES_PROGRAM DATABASE_FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
services=$1
db=$2
link="https://play.google.com/store/apps/developer?id=Moxtel"
if "$services" admin banner list --db "$db" | grep -q '^banner-angkot\.png'; then
  exit 0
fi
for game in angkot pocong kos; do
  "$services" admin housead add --link "$link" --image "$root/data/houseads/housead-$game.png" --db "$db" >/dev/null
  "$services" admin banner add "$root/data/houseads/banner-$game.png" --link "$link" --db "$db" >/dev/null
done
