#pragma once
// The fixture of the send tests: the service double with a successful send scripted, a logged-in
// user, the quiet period 22:00-08:00 with the program clock at noon, and the message boxes shown
// since a mark.
#include "SendTypesTestSupport.h"

#include "core/time/Clock.h"

#include <QRegularExpression>

namespace sendtest {

class SendTest : public ServiceSendTest {
protected:
    // `apiType` is the send's request: it answers Code 0 with 2 sent, 0 failed, 2 charged.
    explicit SendTest(QString apiType) : m_apiType(std::move(apiType)) {}

    void SetUp() override
    {
        ServiceSendTest::SetUp();
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strDoNotDisturbTime = QStringLiteral("22:00-08:00");
        ScriptedReply ok;
        ok.fields = {{"SuccessCount", " 2 "}, {"FailCount", "0"}, {"PayCount", "2"}};
        s_double->Script(m_apiType, ok);
        s_double->ClearRequests();
    }

    // The one send request's text (else how many there were).
    QString SendText()
    {
        const auto requests = Requests(m_apiType);
        return requests.size() == 1 ? requests[0].text : QStringLiteral("%1 requests").arg(requests.size());
    }
    // The BatchNo the send request carried, checked to be a GUID.
    QString SentBatchNo()
    {
        const auto requests = Requests(m_apiType);
        const QString batchNo = requests.isEmpty() ? QString() : requests[0].Field(QStringLiteral("BatchNo"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(batchNo).hasMatch()) << qPrintable(batchNo);
        return batchNo;
    }

    void Mark() { m_mark = m_script.Shown().size(); }
    // The message boxes since the mark.
    QStringList NewBoxes() const
    {
        QStringList texts;
        for (size_t i = m_mark; i < m_script.Shown().size(); ++i)
            if (m_script.Shown()[i].className == "CShowMsgDlg")
                texts << m_script.Shown()[i].text;
        return texts;
    }

    const QString m_apiType;
    size_t m_mark = 0;
    core::ManualClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    core::ScopedClock m_scoped{m_clock};
};

} // namespace sendtest
