for i in range(10000):
    print("Zeile", i)
