-- calls-idiomatic.lua: n calls of a one-line function that counts in a global, from a
-- for loop in the form a Lua programmer writes it.
c = 0

function bump()
    c = c + 1
end

function main(n)
    for i = 1, n do
        bump()
    end
    print(string.format("%g", c))
end

main(tonumber(arg[1]))
