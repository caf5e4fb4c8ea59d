-- calls.lua: n calls of a one-line function that counts in a global,
-- from a loop that tests and steps its counter itself, as the script's for does.
c = 0

function bump()
    c = c + 1
end

function main(n)
    local i = 0
    while i < n do
        bump()
        i = i + 1
    end
    print(string.format("%g", c))
end

main(tonumber(arg[1]))
