#pragma once
// The two small read-only boxes of the menu: the loaded network's information (109) and the
// program's about box (104). Both have the Ok/Cancel bar with Cancel greyed and unlabelled.
#include "platform/dialog.h"

#include <QString>

namespace pavex {

struct Network;

// The shared frame: full screen without the title strip's OK, the bar 1085, and the commands
// 40011 (result 1), 2 and 40008 (their own id). Enter answers as Ok does.
class InfoBoxFrame : public platform::Dialog {
public:
    explicit InfoBoxFrame(int templateId);

protected:
    // False when the frame could not be set up; the box then stops initialising.
    bool InitFrame();
    void OnCommand(int id, platform::Notify code) override;
};

class NetworkInfoBox : public InfoBoxFrame {
public:
    explicit NetworkInfoBox(const Network& network);

protected:
    void OnInit() override;

private:
    const Network& network_;
};

// The line naming the product's other editions, shown under the credits.
QString OtherEditionsText();
// The credits block: text 18 filled with the texts 45 to 48.
QString CreditsText();

class AboutBox : public InfoBoxFrame {
public:
    AboutBox();

protected:
    void OnInit() override;
};

}  // namespace pavex
