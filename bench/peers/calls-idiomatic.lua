-- calls-idiomatic.lua: n calls of a one-line function, in the form a Lua
-- programmer writes it: a local function that returns the count, called from
-- a numeric for.
local function bump(c)
    return c + 1
end

local function main(n)
    local c = 0
    for _ = 1, n do
        c = bump(c)
    end
    print(string.format("%g", c))
end

main(tonumber(arg[1]))
