# fib.py: recursive Fibonacci of n, the result and the argument passed
# through the globals r and next as the script does.
import sys

r = 0
next = 0


def fib(k):
    global r, next
    if k < 2:
        r = k
    else:
        next = k - 1
        fib(next)
        a = r
        next = k - 2
        fib(next)
        r = a + r


def main(n):
    global next
    next = n
    fib(next)
    print("%g" % r)


main(int(sys.argv[1]))
