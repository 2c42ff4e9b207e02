-- wrk: the caller's once-a-second update, spread over 100 games, unescaped as the caller sends it.
local n = 0
request = function()
  n = n + 1
  local game = string.format("%06d", 100000 + n % 100)
  local body = "secretWord=83kwzt5hn6&item1=Spil i gang&item2=" .. (n % 90 + 1) ..
               "&item3=" .. game .. "&item4=Velkommen til banko"
  return wrk.format("POST", "/Kuglesalen/Spille/BankoUpdate.php", nil, body)
end
