-- loop.lua: a counting loop summing 0..n-1 into a global; the
-- loop tests and steps its counter itself, as the script's for does.
s = 0.0

function main(n)
    local i = 0
    while i < n do
        s = s + i
        i = i + 1
    end
    print(string.format("%g", s))
end

main(tonumber(arg[1]))
