-- fib-idiomatic.lua: recursive Fibonacci of n, in the form a Lua programmer
-- writes it: a local function that returns its result.
local function fib(k)
    if k < 2 then
        return k
    end
    return fib(k - 1) + fib(k - 2)
end

print(string.format("%g", fib(tonumber(arg[1]))))
