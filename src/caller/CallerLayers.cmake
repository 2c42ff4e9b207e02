# The caller's layers and the folders each may include from: the one rule that both the build
# (which links each layer to the ones below it) and the include check read. A layer may include
# its own folder and those below it, never one beside or above it:
#   state  <-  serverlink, screen  <-  calling  <-  app
#   screen  <-  cardkey (the cards of the hall's key, which the program hands the app as its card
#               source; apart, so that the logic itself needs no cryptography)
#   serverlink, screen  <-  servercards (the cards the game server finds, the app's card source
#               when the program hands it none)  <-  app
set(BANKO_CALLER_LAYERS state serverlink screen cardkey servercards calling app)
set(BANKO_CALLER_BELOW_state "")
set(BANKO_CALLER_BELOW_serverlink state)
set(BANKO_CALLER_BELOW_screen state)
set(BANKO_CALLER_BELOW_cardkey state screen)
set(BANKO_CALLER_BELOW_servercards state serverlink screen)
set(BANKO_CALLER_BELOW_calling state serverlink screen)
set(BANKO_CALLER_BELOW_app state serverlink screen servercards calling)
