# loop.py: a counting loop summing 0..n-1 into a global; the
# loop tests and steps its counter itself, as the script's for does.
import sys

s = 0.0


def main(n):
    global s
    i = 0
    while i < n:
        s = s + i
        i = i + 1
    print("%g" % s)


main(int(sys.argv[1]))
