-- wrk script: player list requests of the game "bench" by random players.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

local threads = 0
function setup(thread)
    threads = threads + 1
    thread:set("seed", threads)
end

function init(args)
    math.randomseed(seed * 104729)
end

function request()
    local id = math.random(10000, 19999)
    return wrk.format(nil, "/anonleader/v2.php", nil, "playerid=" .. id .. "&loadplayers=bench")
end
