-- wrk: the caller's once-a-second update from many halls at once, each hall's caller with its own
-- secret and every hall playing game 123456, so that there are as many games as in update.lua's
-- run of the one hall (100). The secrets come one a line from the file BANKO_HALL_SECRETS names.
local secrets = {}
for line in io.lines(os.getenv("BANKO_HALL_SECRETS")) do secrets[#secrets + 1] = line end
local n = 0
request = function()
  n = n + 1
  local secret = secrets[n % #secrets + 1]
  local body = "secretWord=" .. secret .. "&item1=Spil i gang&item2=" .. (n % 90 + 1) ..
               "&item3=123456&item4=Velkommen til banko"
  return wrk.format("POST", "/Kuglesalen/Spille/BankoUpdate.php", nil, body)
end
