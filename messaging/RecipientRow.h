#pragma once
// The records the send pages share: one recipient row, one send type offered by the service and
// one frame of a colour message.
#include <QString>

#include <array>
#include <memory>

namespace messaging {

// The 37 texts of a recipient row, in the record's order (the item data sits between Date and
// CallName). Custom1..Custom5 are the address book's own fields; ColA..ColZ the columns of a
// spreadsheet import. The composer's placeholders name them ("<称呼>", "<A列>" ...).
enum class RecipientField : int {
    Name,
    Mobile,
    Content,
    Date,
    CallName,
    Sex,
    Custom1,
    Custom2,
    Custom3,
    Custom4,
    Custom5,
    ColA,
    ColZ = ColA + 25,
    Count
};
inline constexpr int kRecipientTextFields = int(RecipientField::Count);
static_assert(kRecipientTextFields == 37);

// One recipient. A list can hold hundreds of thousands, most of them a typed or imported number
// with a name: the name and the number are kept inline, the other 35 texts in one block that
// exists only once one of them is set. Copies copy every field.
class RecipientRow {
public:
    QString strName;   // the list shows "临时用户" when it is empty
    QString strMobile; // the key of sorting and of duplicate tests
    int nItemData = -1; // the contact's ID in table Msg, or -1

    RecipientRow() = default;
    RecipientRow(QString name, QString mobile, int itemData = -1)
        : strName(std::move(name)), strMobile(std::move(mobile)), nItemData(itemData)
    {
    }
    RecipientRow(const RecipientRow& other);
    RecipientRow& operator=(const RecipientRow& other);
    RecipientRow(RecipientRow&&) noexcept = default;
    RecipientRow& operator=(RecipientRow&&) noexcept = default;
    ~RecipientRow() = default;

    // Any of the 37 texts (Name and Mobile included).
    const QString& Field(RecipientField field) const;
    void SetField(RecipientField field, QString text);

    const QString& Content() const { return Field(RecipientField::Content); }
    const QString& Date() const { return Field(RecipientField::Date); }
    void SetContent(QString text) { SetField(RecipientField::Content, std::move(text)); }
    void SetDate(QString text) { SetField(RecipientField::Date, std::move(text)); }

    friend bool operator==(const RecipientRow& a, const RecipientRow& b);

private:
    static constexpr int kFirstOther = int(RecipientField::Content);
    using OtherTexts = std::array<QString, kRecipientTextFields - kFirstOther>;
    std::unique_ptr<OtherTexts> m_other;
};

// The name a row without one shows and the name typed or imported numbers get.
inline constexpr const char16_t* kTemporaryUserName = u"临时用户";
const QString& TemporaryUserName();

// True when a's number sorts before b's, comparing UTF-16 code units (an ordinal comparison).
struct RecipientNumberLess {
    bool operator()(const RecipientRow& a, const RecipientRow& b) const { return a.strMobile < b.strMobile; }
};

// One send type of the account (from the balance query).
struct SendTypeInfo {
    QString strBalanceType;  // kind number, sent as SmsKind ("809": colour messages)
    QString strBalanceCount; // remaining balance
    QString strGateTypeName; // gateway name
    int nMsgLength = 0;      // characters per message part
    QString strDisplay;      // "%s[%s]" of the gateway name and the balance
};

// One frame of a colour message: fixed-size texts, as the message's frames are stored and sent.
struct MmsFrame {
    static constexpr int kPathChars = 260;
    static constexpr int kTextChars = 1040;
    char16_t szPicPath[kPathChars] = {};   // empty: no picture
    char16_t szText[kTextChars] = {};      // the editor keeps at most 1000 characters
    char16_t szSoundPath[kPathChars] = {}; // empty: no sound
    int nDuration = 0;                     // seconds on screen

    // Bounded copies in (cut to fit, always terminated) and out.
    static void CopyText(char16_t* target, int capacity, const QString& text);
    static QString Text(const char16_t* source, int capacity);
};

inline constexpr int kMaxMmsFrames = 5;

} // namespace messaging
