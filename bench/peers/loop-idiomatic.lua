-- loop-idiomatic.lua: a for loop summing 0..n-1, in the form a Lua programmer
-- writes it: a numeric for and a local sum.
local function main(n)
    local s = 0.0
    for i = 0, n - 1 do
        s = s + i
    end
    print(string.format("%g", s))
end

main(tonumber(arg[1]))
