// One run of the caller in a browser page: the controller over the web's services, and what
// the page's script asks of it.
#pragma once

#include <cstdint>
#include <string>

#include "caller/app/ViewController.h"
#include "caller/web/ViewTreeJson.h"
#include "platform/Services.h"
#include "platform/web/WebAnimator.h"

namespace banko {

// Main thread only. The page draws the tree as `viewTree` writes it and hands presses, keys
// and typing back; the caller decides everything else. REQUIRES: every service is set and
// outlives it.
class WebCaller {
public:
    // `animator` is the one among the services, whose fades the tree tells; may be null.
    WebCaller(const Services& services, ServerConfig config, WebAnimator* animator);
    WebCaller(const WebCaller&) = delete;
    WebCaller& operator=(const WebCaller&) = delete;

    // The load step, then the one-second clock.
    void start();

    // A touch or a click on the button with that tag: its one button action, when nothing lies
    // over the button's centre (as a touch there would reach it); anything else does nothing.
    void press(int tag);
    // A key of the table of buttons (KeyPresses.h); false when it pressed nothing.
    bool pressKey(char key);
    // What the caller typed in the field with that id; false when no field has the id.
    bool setFieldText(uint64_t id, std::string text);

    // The tree as it stands now (ViewTreeJson); valid until the next call.
    const std::string& viewTree();

    ViewController& controller() { return vc; }

private:
    ViewController vc;
    ViewTreeJson tree;
    std::string lastTree;
};

}  // namespace banko
