-- wrk script: registers players 10000, 10001, ... of the game "bench" (each
-- thread its own range), so the player list has rows to rank.
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"

local threads = 0
function setup(thread)
    threads = threads + 1
    thread:set("first", 10000 + (threads - 1) * 5000)
end

function init(args)
    next_id = first
end

function request()
    local id = next_id
    next_id = next_id + 1
    local body = "playerid=" .. id .. "&initialscore=" .. (id * 37 % 100000) ..
        "&newnickname=Pemain&gamename=bench&gamedata=%7B%7D"
    return wrk.format(nil, "/anonleader/v2.php", nil, body)
end
