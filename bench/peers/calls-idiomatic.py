# calls-idiomatic.py: n calls of a one-line function that counts in a global, from a
# for loop in the form a Python programmer writes it.
import sys

c = 0


def bump():
    global c
    c = c + 1


def main(n):
    for _ in range(n):
        bump()
    print("%g" % c)


main(int(sys.argv[1]))
