-- fib.lua: recursive Fibonacci of n, the result and the argument passed
-- through the globals r and next as the script does.
r = 0
next = 0

function fib(k)
    if k < 2 then
        r = k
    else
        next = k - 1
        fib(next)
        local a = r
        next = k - 2
        fib(next)
        r = a + r
    end
end

function main(n)
    next = n
    fib(next)
    print(string.format("%g", r))
end

main(tonumber(arg[1]))
