# fib-idiomatic.py: recursive Fibonacci of n, in the form a Python programmer
# writes it: a function that returns its result.
import sys


def fib(k):
    if k < 2:
        return k
    return fib(k - 1) + fib(k - 2)


print("%g" % fib(int(sys.argv[1])))
