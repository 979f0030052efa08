local n = 0
local i = 0
while i < 300000 do
  local s = "abc" .. string.sub("hello world", i % 5 + 1, i % 5 + 3)
  n = n + #s + (string.find(s, "lo", 1, true) or 0)
  i = i + 1
end
print(n)
