a = [0] * 16001
c = 0
for r in range(50):
    i = 0
    while i < 16001:
        a[i] = 1
        i = i + 1
    c = 0
    i = 2
    while i < 16001:
        if a[i]:
            c = c + 1
            j = i * i
            while j < 16001:
                a[j] = 0
                j = j + i
        i = i + 1
print(c)
