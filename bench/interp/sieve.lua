local a = {}
local c = 0
for r = 1, 50 do
  local i = 0
  while i < 16001 do a[i] = 1; i = i + 1 end
  c = 0
  i = 2
  while i < 16001 do
    if a[i] ~= 0 then
      c = c + 1
      local j = i * i
      while j < 16001 do a[j] = 0; j = j + i end
    end
    i = i + 1
  end
end
print(c)
