# calls.py: n calls of a one-line function that counts in a global,
# from a loop that tests and steps its counter itself, as the script's for does.
import sys

c = 0


def bump():
    global c
    c = c + 1


def main(n):
    i = 0
    while i < n:
        bump()
        i = i + 1
    print("%g" % c)


main(int(sys.argv[1]))
