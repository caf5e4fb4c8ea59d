# loop-idiomatic.py: a for loop summing 0..n-1 into a global, in the form a Python
# programmer writes it.
import sys

s = 0.0


def main(n):
    global s
    for i in range(n):
        s = s + i
    print("%g" % s)


main(int(sys.argv[1]))
