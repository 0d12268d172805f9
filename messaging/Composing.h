#pragma once
// Composing the message of the three SMS pages: the 500-character rule, the counters, the paged
// preview, the per-row texts of the reminder and personalised pages, and the aids that put
// fields and the signature into the text. All on the UI thread.
#include <QString>

#include <vector>

namespace platform::skin {
class SkinControl;
}
namespace shell {
struct CustomFieldDef;
}

namespace messaging {

class RecipientRow;
class SendPages;

inline constexpr int kMaxMessageLength = 500;

// Hooks the message edit's changes to OnSmsContentChanged (once, when the edit is made).
void ConnectSmsContentEdit(SendPages& pages);

// The edit's text changed (by the user, or by the program: then it is called directly).
void OnSmsContentChanged(SendPages& pages);
// Sets the edit's text without a second change run, then runs the change once.
void SetSmsContent(SendPages& pages, const QString& text);

// "static_sendOtherInfoNote2/4/6": the length, the part length and the part count; `redrawPart`
// also redraws the part length.
void WriteCounters(SendPages& pages, int length, int partLength, bool redrawPart);
void ShowTextPreviewPage(SendPages& pages);
int OnPrevTextPage(SendPages& pages);
int OnNextTextPage(SendPages& pages);
// After a send: empty edit, preview, page 1 of 1 and the counters at 0.
void ResetComposing(SendPages& pages);

int ShowPageNumberPopup(platform::skin::SkinControl* combo);
int ShowInsertFieldPopup(SendPages& pages, platform::skin::SkinControl* combo);
int OnAddFieldColTip(SendPages& pages);
int OnInsertSignature(SendPages& pages);

// The characters one preview page holds at `partLength` (what the part count counts).
int CharsPerPart(int partLength);
// Page `page` (1-based) of `text` split into `pageCount` pages.
QString PreviewPageText(const QString& text, int page, int pageCount, int partLength);

// The row texts of the reminder and personalised pages: the template with each row's values in
// place of the placeholders, chained in a fixed order (a value put in can be matched by a later
// placeholder), each cut to 500.
class RowTextComposer {
public:
    RowTextComposer(QString text, bool columns, const std::vector<shell::CustomFieldDef>& customFields);
    // The row's text; `cut` is set when it was longer than 500.
    QString Compose(const RecipientRow& row, bool& cut) const;

private:
    struct Step {
        QString placeholder; // empty: the step does nothing
        int field;           // RecipientField
    };
    // A piece of the template: text, or the placeholder of a step.
    struct Segment {
        int step; // -1: the template's own text
        qsizetype from;
        qsizetype length;
    };
    QString Chain(const RecipientRow& row) const;
    bool FillsCleanly(const RecipientRow& row) const;

    QString m_text;
    std::vector<Step> m_steps;
    int m_firstPresent = -1; // the first step whose placeholder the template holds
    // Every '<' and '>' of the template belongs to a placeholder: then rows whose values hold
    // neither are filled in one pass over the segments, with the chain's result.
    bool m_clean = false;
    std::vector<Segment> m_segments;
    std::vector<int> m_presentSteps;
};

// Fills every row's text from `text` (reminder and personalised pages); true when a row was cut.
bool ComposeRowTexts(std::vector<RecipientRow>& rows, const QString& text, bool columns,
                     const std::vector<shell::CustomFieldDef>& customFields);

} // namespace messaging
