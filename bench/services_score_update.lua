-- wrk script: score updates for 10,000 players of the game "bench", each
-- request a random player and a random score.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

local threads = 0
function setup(thread)
    threads = threads + 1
    thread:set("seed", threads)
end

function init(args)
    math.randomseed(seed * 7919)
end

function request()
    local id = math.random(10000, 19999)
    local score = math.random(0, 1000000)
    local body = "playerupdate=" .. id .. "&score=" .. score ..
        "&gamename=bench&gamedata=%7B%22poin%22%3A" .. score ..
        "%2C%22nickname%22%3A%22p" .. id .. "%22%2C%22playerid%22%3A%22" .. id .. "%22%7D"
    return wrk.format(nil, "/anonleader/v2.php", nil, body)
end
