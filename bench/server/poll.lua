-- wrk: the caller's once-a-second poll for player records.
local n = 0
request = function()
  n = n + 1
  return wrk.format("POST", "/Kuglesalen/Spille/BankoGet.php", nil, "item1=" .. string.format("%06d", 100000 + n % 100))
end
