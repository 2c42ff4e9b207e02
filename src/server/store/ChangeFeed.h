// News of the commits that other processes make to a store they share with this one.
#pragma once

#include "server/store/GameStore.h"

#include <functional>
#include <string>
#include <vector>

namespace banko::server {

// Several nodes on one database each publish to their own followers; a feed tells this node of
// every commit, its own and the others', so that their followers hear of each change too.
class ChangeFeed {
public:
    struct Handlers {
        // These games changed in the commit that made revision.
        std::function<void(Revision revision, const std::vector<GameKey>& games)> changed;
        // News may have been lost (the feed was away): whatever anyone follows must be read again.
        std::function<void()> missedSome;
        // The halls changed (a hall command committed), or news of that may have been lost: they
        // must be read again. May be empty.
        std::function<void()> hallsChanged{};
    };

    virtual ~ChangeFeed() = default;
    // Starts hearing, and keeps at it by itself through lost connections. The handlers run on
    // the feed's own executor, which the feed was made with. REQUIRES: called once.
    virtual void start(Handlers handlers) = 0;
};

}  // namespace banko::server
