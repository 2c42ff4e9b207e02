// The game's rules for what each command does to the stored games.
#include "server/game/GameRules.h"

#include "server/game/Overloaded.h"
#include "server/game/Validation.h"

namespace banko::server {

namespace {

// The status of every player's shout; the caller's poll stops the game for exactly this.
constexpr const char* kShoutStatus = "!!BANKO!!";

// "00" is tested first, so it always clears the list. Any other text that calledNumber accepts
// appends its number, and every other text (an empty one, for instance) leaves the list as it is.
CalledChange calledChangeOf(const std::string& lastNumber) {
    if (lastNumber == "00") return ClearCalled{};
    if (auto number = calledNumber(lastNumber)) return AppendCalled{*number};
    return KeepCalled{};
}

}  // namespace

// Overloaded needs a lambda for every command alternative. std::visit then fails to compile if a
// command has no case, so each command maps to exactly one effect.
Effect effectOf(const Command& command) {
    return std::visit(Overloaded{
                          [](const WriteGame& w) -> Effect {
                              // The write's called change comes from its own last number: "00"
                              // gives ClearCalled, and a drawn number gives AppendCalled with that
                              // number.
                              return SetRecord{w.game, w.status, w.lastNumber, w.timeText, w.message,
                                               calledChangeOf(w.lastNumber)};
                          },
                          [](const UpdateGame& u) -> Effect {
                              // An update carries neither a time nor a called change, so the
                              // record's time and called list are untouched by it.
                              return AmendRecord{u.game, u.status, u.lastNumber, u.message};
                          },
                          [](const DeleteGame& d) -> Effect { return RemoveGame{d.game}; },
                          [](const DeletePlayers& d) -> Effect { return RemovePlayers{d.game}; },
                          [](const AddClaim& a) -> Effect {
                              // needsCalled is set only for a claim whose card carries rows. Only
                              // then does the store have to read the called list in the same
                              // transaction to judge it.
                              return RecordClaim{a, a.card.has_value() && a.card->rows.has_value()};
                          },
                          [](const ProbeStore&) -> Effect { return TouchProbe{}; },
                          [](const PurgeRounds& p) -> Effect { return DropEndedRounds{p.endedBeforeMs, p.atMost}; },
                      },
                      command);
}

// The pointer points into the effect itself and is valid only while the effect lives. Removing
// players, recording a shout, probing and purging rounds leave every game's snapshot alone, so
// they give nullptr.
const GameKey* gameChangedBy(const Effect& effect) {
    return std::visit(Overloaded{
                          [](const SetRecord& s) -> const GameKey* { return &s.game; },
                          [](const AmendRecord& a) -> const GameKey* { return &a.game; },
                          [](const RemoveGame& r) -> const GameKey* { return &r.game; },
                          [](const RemovePlayers&) -> const GameKey* { return nullptr; },
                          [](const RecordClaim&) -> const GameKey* { return nullptr; },
                          [](const TouchProbe&) -> const GameKey* { return nullptr; },
                          [](const DropEndedRounds&) -> const GameKey* { return nullptr; },
                      },
                      effect);
}

// A write always changes the game. An update or a deletion changes it only when its step touched a
// row. A shout that touched no row means its game had no record, so the result is noSuchGame. The
// other effects are done and change nothing, whatever touched says.
StepOutcome outcomeOf(const Effect& effect, bool touched) {
    return std::visit(Overloaded{
                          [](const SetRecord&) { return StepOutcome{CommandResult::done, true}; },
                          [&](const AmendRecord&) { return StepOutcome{CommandResult::done, touched}; },
                          [&](const RemoveGame&) { return StepOutcome{CommandResult::done, touched}; },
                          [](const RemovePlayers&) { return StepOutcome{CommandResult::done, false}; },
                          [&](const RecordClaim&) {
                              return StepOutcome{touched ? CommandResult::done : CommandResult::noSuchGame, false};
                          },
                          [](const TouchProbe&) { return StepOutcome{CommandResult::done, false}; },
                          [](const DropEndedRounds&) { return StepOutcome{CommandResult::done, false}; },
                      },
                      effect);
}

bool amends(const GameRecord& record, const AmendRecord& amend) {
    // Only these three texts are compared, so a repeated update with the same values counts as no
    // change.
    return record.status != amend.status || record.lastNumber != amend.lastNumber || record.message != amend.message;
}

// An appended number goes to the end, keeping the list in the order called. No range or duplicate
// check is made here.
void applyCalled(std::vector<int>& called, const CalledChange& change) {
    std::visit(Overloaded{
                   [](const KeepCalled&) {},
                   [&](const ClearCalled&) { called.clear(); },
                   [&](const AppendCalled& a) { called.push_back(a.number); },
               },
               change);
}

ClaimEntry claimEntry(const RecordClaim& claim, const std::vector<int>& called) {
    const AddClaim& c = claim.claim;
    auto verdict = judgeClaim(c.card, c.language, called);
    // The record text is built from the verdict before the verdict is moved into the entry below.
    // Reversing these two steps would hand claimRecordText a moved-from value.
    std::string info2 = claimRecordText(c.name, verdict, c.language);
    // info1 is the same shout status for every claim, whatever its verdict.
    return {std::move(verdict), kShoutStatus, std::move(info2)};
}

std::vector<RoundStep> roundStepsOf(const Effect& effect, const std::optional<ClaimEntry>& entry) {
    return std::visit(
        Overloaded{
            [](const SetRecord& s) {
                std::vector<RoundStep> steps;
                // For "00", ResumeAfterDeletion runs before CutRound and OpenRound. It acts only
                // while no round runs, just after the caller's deletion, and OpenRound would
                // otherwise have started a fresh round first.
                if (std::holds_alternative<ClearCalled>(s.called)) {
                    steps.push_back(ResumeAfterDeletion{s.game});
                    steps.push_back(CutRound{s.game});
                }
                // OpenRound comes before the archive steps so the number and status land in a
                // running round. When a round already runs, it starts none.
                steps.push_back(OpenRound{s.game});
                // Only a draw archives a number, with the caller's own time text beside it.
                if (const auto* drawn = std::get_if<AppendCalled>(&s.called))
                    steps.push_back(ArchiveNumber{s.game, drawn->number, s.timeText});
                steps.push_back(ArchiveStatus{s.game, s.status, s.message});
                return steps;
            },
            // An update opens no round: the caller sends one every second, also between its deletion
            // of the game and the "00" that starts the next, and a round starts at a write.
            [](const AmendRecord& a) { return std::vector<RoundStep>{ArchiveStatus{a.game, a.status, a.message}}; },
            [](const RemoveGame& r) { return std::vector<RoundStep>{EndRound{r.game}}; },
            // The players' records go at every start of the calling; the round keeps its claims and goes on.
            [](const RemovePlayers&) { return std::vector<RoundStep>{}; },
            [&](const RecordClaim& c) {
                // entry must be set for a claim. A stored shout without a verdict archives an
                // empty card and empty words.
                const std::optional<ClaimVerdict>& verdict = entry->verdict;
                return std::vector<RoundStep>{ArchiveClaim{c.claim.game, c.claim.name, verdict ? verdict->card : "",
                                                           verdict ? verdict->words : ""}};
            },
            [](const TouchProbe&) { return std::vector<RoundStep>{}; },
            [](const DropEndedRounds&) { return std::vector<RoundStep>{}; },
        },
        effect);
}

}  // namespace banko::server
