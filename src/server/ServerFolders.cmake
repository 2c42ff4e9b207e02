# The game server's folders from the bottom up. A folder may include its own headers and those of
# the folders listed before it, never one listed after it, so the graph of the folders has no
# cycle: env (clock and log) <- qr <- game <- guard <- store <- store/sqlite, store/postgres <-
# push <- runtime <- http (the transport) <- api (the routes) <- . (the program that wires them).
set(BANKO_SERVER_FOLDERS env qr game guard store store/sqlite store/postgres push runtime http api .)
