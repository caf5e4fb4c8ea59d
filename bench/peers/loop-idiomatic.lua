-- loop-idiomatic.lua: a for loop summing 0..n-1 into a global, in the form a Lua
-- programmer writes it.
s = 0.0

function main(n)
    for i = 0, n - 1 do
        s = s + i
    end
    print(string.format("%g", s))
end

main(tonumber(arg[1]))
