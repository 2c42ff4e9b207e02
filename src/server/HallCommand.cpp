// `banko-server hall ...`: adds, lists, changes and removes the halls in a store, with the server running.
#include "server/HallCommand.h"

#include "server/Options.h"
#include "server/Storage.h"
#include "server/guard/HallSecret.h"

#include <ostream>

namespace banko::server {
namespace {

// Printed to out for --help, and to err after any misuse.
constexpr const char* kUsage =
    "usage: banko-server hall COMMAND [--db FILE|URL]\n"
    "  add SHORT --name NAME [--card-key-file F] [--lang da|nb|en]   prints the hall's new secret once\n"
    "  list                                                           never shows a secret\n"
    "  rotate-secret SHORT                                            prints the new secret; the old stops at once\n"
    "  set-card-key SHORT F\n"
    "  remove SHORT [--with-games]                                    refused while it has games, unless --with-games\n";

struct HallArgs {
    std::vector<std::string> words;  // the command and its names, in order
    // lang starts as "da", so add uses it when no --lang is given.
    std::string db, name, cardKeyFile, lang = "da";
    bool withGames = false;
};

// The arguments after "hall", or the refusal.
std::optional<std::string> parse(const std::vector<std::string>& args, HallArgs& parsed) {
    // Starts at 2 to skip the program and "hall". Options may stand anywhere among the names.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Consumes the next argument as the option's value, even one starting with "--", and moves
        // i past it so the loop resumes after the value.
        auto value = [&](std::string& into) -> bool {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (arg == "--with-games") parsed.withGames = true;
        else if (arg == "--db") { if (!value(parsed.db)) return "--db wants a file or URL"; }
        else if (arg == "--name") { if (!value(parsed.name)) return "--name wants the hall's name"; }
        else if (arg == "--card-key-file") { if (!value(parsed.cardKeyFile)) return "--card-key-file wants a file"; }
        else if (arg == "--lang") { if (!value(parsed.lang)) return "--lang wants da, nb or en"; }
        else if (arg.starts_with("--")) return "unknown option " + arg;
        else parsed.words.push_back(arg);
    }
    // An empty --db value also falls back to the default store.
    if (parsed.db.empty()) parsed.db = defaultDbPath();
    return std::nullopt;
}

// Gives the file's key, or nothing with error set to readKeyFile's message.
std::optional<cards::CardKey> readCardKey(const std::string& file, std::string& error) {
    auto found = cards::readKeyFile(file);
    if (!found) {
        error = found.error();
        return std::nullopt;
    }
    return found->key;
}

// Exit code 1 is for failures at run time; wrongUse gives 2 and appends the usage text.
int fail(std::ostream& err, const std::string& message) {
    err << "banko-server hall: " << message << "\n";
    return 1;
}

int wrongUse(std::ostream& err, const std::string& message) {
    err << "banko-server hall: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

std::optional<int> runHallCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Returning nothing lets the caller handle arguments that are not a hall command.
    if (args.size() < 2 || args[1] != "hall") return std::nullopt;
    // --help is honoured only as the sole word after "hall". In any other place it reaches parse,
    // which refuses it as an unknown option.
    if (args.size() == 3 && (args[2] == "--help" || args[2] == "-h")) {
        out << kUsage;
        return 0;
    }
    HallArgs a;
    if (auto refused = parse(args, a)) return wrongUse(err, *refused);
    if (a.words.empty()) return wrongUse(err, "which command?");
    const std::string& command = a.words[0];
    // The count includes the command word: "list" alone is 1, "set-card-key SHORT F" is 3, and the
    // rest take SHORT, giving 2.
    const std::size_t names = command == "list" ? 1 : command == "set-card-key" ? 3 : 2;
    if (command != "add" && command != "list" && command != "rotate-secret" && command != "set-card-key" &&
        command != "remove")
        return wrongUse(err, "unknown command " + command);
    // For example, "hall remove a b" holds 3 words where 2 are wanted, and is refused.
    if (a.words.size() != names) return wrongUse(err, "wrong number of names for " + command);
    const std::string shortName = names > 1 ? a.words[1] : std::string();
    // The short name is checked before any store is opened.
    if (names > 1 && !isHallShortName(shortName))
        return wrongUse(err, "a hall's short name is 2 to 32 of a-z, 0-9 and -");

    Hall hall;
    std::string error;
    if (command == "add") {
        if (a.name.empty()) return wrongUse(err, "add wants --name");
        auto language = hallLanguageFromCode(a.lang);
        if (!language) return wrongUse(err, "--lang wants da, nb or en");
        hall.shortName = shortName;
        hall.displayName = a.name;
        hall.language = *language;
        // The key file is read before the store is opened, so a bad file fails without touching
        // the store.
        if (!a.cardKeyFile.empty() && !(hall.cardKey = readCardKey(a.cardKeyFile, error))) return fail(err, error);
    }
    std::optional<cards::CardKey> cardKey;
    // For set-card-key the key file is the third word, F.
    if (command == "set-card-key" && !(cardKey = readCardKey(a.words[2], error))) return fail(err, error);

    auto store = openHallStore(a.db);
    if (!store.ok()) return fail(err, store.status().message());
    HallStore& halls = **store;

    if (command == "list") {
        auto all = halls.halls();
        if (!all.ok()) return fail(err, all.status().message());
        for (const Hall& h : *all)
            out << h.shortName << "\t" << h.displayName << "\t" << hallLanguageCode(h.language) << "\t"
                << (h.cardKey ? "card key" : "no card key") << "\n";
        return 0;
    }
    if (command == "set-card-key") {
        // cardKey always holds a key here, because a failed read has already returned.
        Status set = halls.setCardKey(shortName, cardKey);
        return set.ok() ? 0 : fail(err, set.message());
    }
    if (command == "remove") {
        Status removed = halls.remove(shortName, a.withGames);
        return removed.ok() ? 0 : fail(err, removed.message());
    }
    // add and rotate-secret: a new secret, shown once, kept as its hash.
    auto secret = newHallSecret();
    // The secret is made only once every check above has passed.
    if (!secret) return fail(err, "the random generator failed");
    if (command == "add") {
        // Only the hash is stored; the plain secret exists solely in this process and in the
        // output below.
        hall.secretHash = hallSecretHash(*secret);
        auto added = halls.add(hall);
        if (!added.ok()) return fail(err, added.status().message());
    } else {
        // This replaces the stored hash.
        Status rotated = halls.setSecretHash(shortName, hallSecretHash(*secret));
        if (!rotated.ok()) return fail(err, rotated.message());
    }
    // Printed only after the store has accepted the change, so a failed add or rotate prints no
    // secret.
    out << *secret << "\n";
    return 0;
}

}  // namespace banko::server
