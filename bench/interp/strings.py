n = 0
i = 0
while i < 300000:
    s = "abc" + "hello world"[i % 5:i % 5 + 3]
    n = n + len(s) + (s.find("lo") + 1)
    i = i + 1
print(n)
