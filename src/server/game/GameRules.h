// The game's rules for what each command does to the stored games: decided here once, carried out
// by every store.
#pragma once

#include "server/game/GameData.h"
#include "server/game/RoundData.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace banko::server {

// What becomes of a game's called list.
struct KeepCalled {};
struct ClearCalled {};  // a new game ("00"): the list starts afresh, and with it a new round
struct AppendCalled {
    int number;  // a number drawn, 1-90, called after all before it
};
using CalledChange = std::variant<KeepCalled, ClearCalled, AppendCalled>;

// A write: the whole record, time of the draw included, made when the game has none. It always
// counts as a change of the game: it is a draw, a new game or a button's record.
struct SetRecord {
    GameKey game;
    std::string status, lastNumber, timeText, message;
    CalledChange called;
};
// An update: status, last number and message, made when the game has no record (with an empty
// time); the time and the called list stay. It changes the game only when one of the three
// differs, since the caller repeats it every second.
struct AmendRecord {
    GameKey game;
    std::string status, lastNumber, message;
};
// The game's record and its called list go; a change of the game when there was a record.
struct RemoveGame {
    GameKey game;
};
// The players' records of the game go; the game itself does not change.
struct RemovePlayers {
    GameKey game;
};
// A player's shout, stored only when its game has a record; the game keeps its newest
// kPlayerRecordsKept shouts. When needsCalled, its verdict counts the claimed card's rows against
// the numbers called as the same transaction sees them.
struct RecordClaim {
    AddClaim claim;
    bool needsCalled = false;
};
// A small real write that shows the store takes writes.
struct TouchProbe {};
// Up to atMost ended rounds, oldest first, that ended before endedBeforeMs go with all they hold.
struct DropEndedRounds {
    std::int64_t endedBeforeMs = 0;
    std::int64_t atMost = 0;
};

using Effect = std::variant<SetRecord, AmendRecord, RemoveGame, RemovePlayers, RecordClaim, TouchProbe, DropEndedRounds>;

// What the command does. Every store carries out exactly this, so a new command is decided here
// first, and a new effect fails to compile in every store that does not carry it out.
Effect effectOf(const Command& command);

// The game whose snapshot the effect may change, if any.
const GameKey* gameChangedBy(const Effect& effect);

// What became of an effect a store carried out, given whether its main step touched a row: the
// record set or amended, the game removed, the shout inserted.
struct StepOutcome {
    CommandResult result = CommandResult::done;
    bool changedGame = false;
};
StepOutcome outcomeOf(const Effect& effect, bool touched);

// True when the amendment differs from the record in status, last number or message.
bool amends(const GameRecord& record, const AmendRecord& amend);

// The called list after change.
void applyCalled(std::vector<int>& called, const CalledChange& change);

// The shout a claim stores, judged on the numbers called so far (in the order called).
struct ClaimEntry {
    std::optional<ClaimVerdict> verdict;
    std::string info1;  // "!!BANKO!!", what the caller's poll stops for
    std::string info2;  // the name and the verdict
};
ClaimEntry claimEntry(const RecordClaim& claim, const std::vector<int>& called);

// What an effect adds to the game's rounds, in the same transaction and after the effect's own
// step. A game has at most one running round, and one from its first write until its deletion
// (a record made by an update has none before its first write). When the effect's
// own step touched no row (a claim without game, an update that changed nothing, the deletion of
// nothing) its steps change nothing, and a store may leave them out: so the caller's update every
// second costs the rounds nothing.
//
// Starts a round when the game has none running (the game's first write, or the first after a
// deletion; an update starts none); the round takes the game's next round number, never one used
// before.
struct OpenRound {
    GameKey game;
};
// A new game ("00") when no round runs because the game was deleted just before: the caller starts
// each new game by deleting the game and then writing "00". The deleted round counts as ended by a
// new game, or runs again (from now) when nothing was called or claimed in it, so that pressing
// "new game" twice leaves no empty round behind. Does nothing when a round runs or the game's last
// round did not end by a deletion.
struct ResumeAfterDeletion {
    GameKey game;
};
// A new game ("00"): ends the running round as a new game, when any number was called in it. A
// round without numbers goes on, so that a repeated "00" leaves no empty rounds behind.
struct CutRound {
    GameKey game;
};
// A deletion ends the running round.
struct EndRound {
    GameKey game;
};
// A number drawn, in the running round after all before it.
struct ArchiveNumber {
    GameKey game;
    int number = 0;
    std::string callerTime;
};
// The status and message shown, kept when they differ from the running round's last ones.
struct ArchiveStatus {
    GameKey game;
    std::string status, message;
};
// A shout stored, in the running round.
struct ArchiveClaim {
    GameKey game;
    std::string name, card, verdict;
};
using RoundStep = std::variant<ResumeAfterDeletion, OpenRound, CutRound, EndRound, ArchiveNumber, ArchiveStatus, ArchiveClaim>;

// The steps, in order. REQUIRES: entry, the claim's stored shout, for RecordClaim (whose steps are
// for a claim that was stored).
std::vector<RoundStep> roundStepsOf(const Effect& effect, const std::optional<ClaimEntry>& entry = std::nullopt);

}  // namespace banko::server
