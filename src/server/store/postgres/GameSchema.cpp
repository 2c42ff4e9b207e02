// The game server's tables in PostgreSQL, as the list of migrations that builds them.
#include "server/store/postgres/GameSchema.h"

#include <vector>

namespace banko::server::postgres {

namespace {

constexpr std::string_view kGames =
    "CREATE TABLE games ("
    " game_no text PRIMARY KEY,"
    " status text NOT NULL,"
    " last_number text NOT NULL,"
    " time_text text NOT NULL,"
    " message text NOT NULL,"
    " changed_at bigint NOT NULL,"
    " change_no bigint NOT NULL)";

constexpr std::string_view kCalled =
    "CREATE TABLE called ("
    " game_no text NOT NULL REFERENCES games(game_no) ON DELETE CASCADE,"
    " seq integer NOT NULL,"
    " number smallint NOT NULL CHECK (number BETWEEN 1 AND 90),"
    " time_text text NOT NULL,"
    " PRIMARY KEY (game_no, seq))";

constexpr std::string_view kPlayers =
    "CREATE TABLE banko_info ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " game_no text NOT NULL,"
    " info1 text NOT NULL,"
    " info2 text NOT NULL);"
    "CREATE INDEX banko_info_game ON banko_info(game_no, id)";

constexpr std::string_view kProbe = "CREATE TABLE store_probe (id integer PRIMARY KEY, at_ms bigint NOT NULL)";

constexpr std::string_view kDeletedGames =
    "CREATE TABLE deleted_games ("
    " game_no text PRIMARY KEY,"
    " change_no bigint NOT NULL)";

// Rows a transaction changes carry change number 0 until stamp_changes() gives them the
// transaction's one number, just before COMMIT. The number is drawn after the transaction holds
// the locks of every row it changed, so a writer that waited for another's commit draws a higher
// number than that commit did. The notice goes out on commit only, as NOTIFY does.
constexpr std::string_view kChangeNumbers =
    "CREATE SEQUENCE change_no_seq AS bigint;"
    "CREATE FUNCTION stamp_changes(candidates text[]) RETURNS bigint LANGUAGE plpgsql AS $$"
    " DECLARE"
    "  changed text[];"
    "  number bigint;"
    " BEGIN"
    "  SELECT array_agg(game_no ORDER BY game_no) INTO changed FROM ("
    "   SELECT game_no FROM games WHERE game_no = ANY(candidates) AND change_no = 0"
    "   UNION SELECT game_no FROM deleted_games WHERE game_no = ANY(candidates) AND change_no = 0) marked;"
    "  IF changed IS NULL THEN RETURN NULL; END IF;"
    "  number := nextval('change_no_seq');"
    "  UPDATE games SET change_no = number WHERE game_no = ANY(changed) AND change_no = 0;"
    "  UPDATE deleted_games SET change_no = number WHERE game_no = ANY(changed) AND change_no = 0;"
    "  FOR part IN 0 .. (cardinality(changed) - 1) / 500 LOOP"
    "   PERFORM pg_notify('banko_games',"
    "    number || ':' || array_to_string(changed[part * 500 + 1 : part * 500 + 500], ','));"
    "  END LOOP;"
    "  RETURN number;"
    " END $$";

// The lock per key serialises claims under one key across nodes, so two at once cannot both take
// the last place; it is held to the end of the caller's transaction. Each statement after it sees
// what others committed before it was granted (READ COMMITTED).
constexpr std::string_view kClaimTimes =
    "CREATE TABLE claim_times (key text NOT NULL, at_ms bigint NOT NULL);"
    "CREATE INDEX claim_times_key ON claim_times(key, at_ms);"
    "CREATE FUNCTION claim_allowed(claim_key text, max_claims integer, window_ms bigint, now_ms bigint DEFAULT NULL)"
    " RETURNS boolean LANGUAGE plpgsql AS $$"
    " DECLARE"
    "  t bigint := COALESCE(now_ms, (extract(epoch FROM clock_timestamp()) * 1000)::bigint);"
    "  recent integer;"
    " BEGIN"
    "  PERFORM pg_advisory_xact_lock(hashtextextended(claim_key, 0));"
    "  DELETE FROM claim_times WHERE key = claim_key AND at_ms <= t - window_ms;"
    "  SELECT count(*) INTO recent FROM claim_times WHERE key = claim_key;"
    "  IF recent >= max_claims THEN RETURN false; END IF;"
    "  INSERT INTO claim_times(key, at_ms) VALUES (claim_key, t);"
    "  RETURN true;"
    " END $$";

// A game is known by its hall and its number; every game there is so far belongs to the default
// hall 0. The column keeps no default, so that no statement can leave its hall out unnoticed.
constexpr std::string_view kGamesByHall =
    "ALTER TABLE called DROP CONSTRAINT called_game_no_fkey;"
    "ALTER TABLE games ADD COLUMN hall_id bigint NOT NULL DEFAULT 0;"
    "ALTER TABLE games ALTER COLUMN hall_id DROP DEFAULT;"
    "ALTER TABLE games DROP CONSTRAINT games_pkey;"
    "ALTER TABLE games ADD PRIMARY KEY (hall_id, game_no);"
    "ALTER TABLE called ADD COLUMN hall_id bigint NOT NULL DEFAULT 0;"
    "ALTER TABLE called ALTER COLUMN hall_id DROP DEFAULT;"
    "ALTER TABLE called DROP CONSTRAINT called_pkey;"
    "ALTER TABLE called ADD PRIMARY KEY (hall_id, game_no, seq);"
    "ALTER TABLE called ADD FOREIGN KEY (hall_id, game_no) REFERENCES games(hall_id, game_no) ON DELETE CASCADE;"
    "ALTER TABLE deleted_games ADD COLUMN hall_id bigint NOT NULL DEFAULT 0;"
    "ALTER TABLE deleted_games ALTER COLUMN hall_id DROP DEFAULT;"
    "ALTER TABLE deleted_games DROP CONSTRAINT deleted_games_pkey;"
    "ALTER TABLE deleted_games ADD PRIMARY KEY (hall_id, game_no);"
    "ALTER TABLE banko_info ADD COLUMN hall_id bigint NOT NULL DEFAULT 0;"
    "ALTER TABLE banko_info ALTER COLUMN hall_id DROP DEFAULT;"
    "DROP INDEX banko_info_game;"
    "CREATE INDEX banko_info_game ON banko_info(hall_id, game_no, id)";

// As before, with each game named by its hall and number, also in the notice: HALL/GAME. A part
// holds at most 250 games, so that a notice stays under NOTIFY's 8000 bytes whatever the halls' numbers.
constexpr std::string_view kChangeNumbersByHall =
    "DROP FUNCTION stamp_changes(text[]);"
    "CREATE FUNCTION stamp_changes(candidate_halls bigint[], candidates text[]) RETURNS bigint LANGUAGE plpgsql AS $$"
    " DECLARE"
    "  changed_halls bigint[];"
    "  changed text[];"
    "  number bigint;"
    " BEGIN"
    "  SELECT array_agg(h ORDER BY h, g), array_agg(g ORDER BY h, g) INTO changed_halls, changed FROM ("
    "   SELECT t.hall_id AS h, t.game_no AS g FROM games t"
    "    JOIN unnest(candidate_halls, candidates) AS c(hall_id, game_no) USING (hall_id, game_no)"
    "    WHERE t.change_no = 0"
    "   UNION SELECT t.hall_id, t.game_no FROM deleted_games t"
    "    JOIN unnest(candidate_halls, candidates) AS c(hall_id, game_no) USING (hall_id, game_no)"
    "    WHERE t.change_no = 0) marked;"
    "  IF changed IS NULL THEN RETURN NULL; END IF;"
    "  number := nextval('change_no_seq');"
    "  UPDATE games t SET change_no = number FROM unnest(changed_halls, changed) AS c(hall_id, game_no)"
    "   WHERE t.hall_id = c.hall_id AND t.game_no = c.game_no AND t.change_no = 0;"
    "  UPDATE deleted_games t SET change_no = number FROM unnest(changed_halls, changed) AS c(hall_id, game_no)"
    "   WHERE t.hall_id = c.hall_id AND t.game_no = c.game_no AND t.change_no = 0;"
    "  FOR part IN 0 .. (cardinality(changed) - 1) / 250 LOOP"
    "   PERFORM pg_notify('banko_games', number || ':' || (SELECT string_agg(changed_halls[i] || '/' || changed[i], ','"
    "    ORDER BY i) FROM generate_series(part * 250 + 1, least(part * 250 + 250, cardinality(changed))) i));"
    "  END LOOP;"
    "  RETURN number;"
    " END $$";

// The halls that share the server. A removed hall's number is never given again (IDENTITY), so
// nothing left of it can be taken for a new hall's.
constexpr std::string_view kHalls =
    "CREATE TABLE halls ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " short_name text NOT NULL UNIQUE,"
    " display_name text NOT NULL,"
    " secret_hash text NOT NULL UNIQUE,"
    " card_key text NOT NULL,"
    " language text NOT NULL);"
    "CREATE TABLE halls_revision (id integer PRIMARY KEY CHECK (id = 1), revision bigint NOT NULL);"
    "INSERT INTO halls_revision(id, revision) VALUES (1, 0)";

// Every round of every game: from the game's first write or a new game ("00") to the next new game
// or its deletion. A game has at most one running round (ended_at NULL). round_counters keeps the
// number each game's newest round took, so that no number comes back after a purge. A round's
// parts go with it. Claims and statuses are ordered by their id: claims to one game may come from
// several nodes at once, where a number taken from the round's own rows could clash.
constexpr std::string_view kRounds =
    "CREATE TABLE rounds ("
    " hall_id bigint NOT NULL,"
    " game_no text NOT NULL,"
    " round_no bigint NOT NULL,"
    " started_at bigint NOT NULL,"
    " ended_at bigint,"
    " end_kind text NOT NULL CHECK (end_kind IN ('running', 'new_game', 'deleted')),"
    " PRIMARY KEY (hall_id, game_no, round_no));"
    "CREATE UNIQUE INDEX rounds_running ON rounds(hall_id, game_no) WHERE ended_at IS NULL;"
    "CREATE INDEX rounds_ended ON rounds(ended_at) WHERE ended_at IS NOT NULL;"
    "CREATE TABLE round_counters ("
    " hall_id bigint NOT NULL,"
    " game_no text NOT NULL,"
    " last_round bigint NOT NULL,"
    " PRIMARY KEY (hall_id, game_no));"
    "CREATE TABLE round_numbers ("
    " hall_id bigint NOT NULL,"
    " game_no text NOT NULL,"
    " round_no bigint NOT NULL,"
    " seq integer NOT NULL,"
    " number smallint NOT NULL CHECK (number BETWEEN 1 AND 90),"
    " received_at bigint NOT NULL,"
    " caller_time text NOT NULL,"
    " PRIMARY KEY (hall_id, game_no, round_no, seq),"
    " FOREIGN KEY (hall_id, game_no, round_no) REFERENCES rounds ON DELETE CASCADE);"
    "CREATE TABLE round_statuses ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " hall_id bigint NOT NULL,"
    " game_no text NOT NULL,"
    " round_no bigint NOT NULL,"
    " at_ms bigint NOT NULL,"
    " status text NOT NULL,"
    " message text NOT NULL,"
    " FOREIGN KEY (hall_id, game_no, round_no) REFERENCES rounds ON DELETE CASCADE);"
    "CREATE INDEX round_statuses_round ON round_statuses(hall_id, game_no, round_no, id);"
    "CREATE TABLE round_claims ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " hall_id bigint NOT NULL,"
    " game_no text NOT NULL,"
    " round_no bigint NOT NULL,"
    " at_ms bigint NOT NULL,"
    " name text NOT NULL,"
    " card text NOT NULL,"
    " verdict text NOT NULL,"
    " FOREIGN KEY (hall_id, game_no, round_no) REFERENCES rounds ON DELETE CASCADE);"
    "CREATE INDEX round_claims_round ON round_claims(hall_id, game_no, round_no, id)";

// The games there are become the running first rounds, with the numbers called so far. When
// each was called is not known: they take the time of the game's last change.
constexpr std::string_view kCurrentGamesAsRounds =
    "INSERT INTO rounds SELECT hall_id, game_no, 1, changed_at, NULL, 'running' FROM games;"
    "INSERT INTO round_counters SELECT hall_id, game_no, 1 FROM games;"
    "INSERT INTO round_numbers SELECT c.hall_id, c.game_no, 1, c.seq, c.number, g.changed_at, c.time_text"
    " FROM called c JOIN games g ON g.hall_id = c.hall_id AND g.game_no = c.game_no;"
    "INSERT INTO round_statuses(hall_id, game_no, round_no, at_ms, status, message)"
    " SELECT hall_id, game_no, 1, changed_at, status, message FROM games";

const std::vector<Migration> kMigrations = {
    {1, "games, called numbers, players, change numbers, claim times",
     {kGames, kCalled, kPlayers, kProbe, kDeletedGames, kChangeNumbers, kClaimTimes}},
    {2, "games known by hall and number", {kGamesByHall, kChangeNumbersByHall}},
    {3, "halls", {kHalls}},
    {4, "rounds", {kRounds, kCurrentGamesAsRounds}},
};

}  // namespace

std::span<const Migration> gameSchemaMigrations() { return kMigrations; }

}  // namespace banko::server::postgres
