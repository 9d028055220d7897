-- wrk script: house-ad feed requests for the game's own tag.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "tag=moxtel"
