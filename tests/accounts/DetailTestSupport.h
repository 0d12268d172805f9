#pragma once
// A suite for the detail dialogs: the blue skin, one scripted service double for the suite, the
// login as the dialogs read it (server, token, LoginedUid, IsViewReceipt "Y"), a recording
// Shell, and scripted pages of Batch items.
#include "core/net/ConnectionGlobals.h"
#include "service/DoubleSuite.h"
#include "shell/controls/CRSListCtrl.h"
#include "shell/login/LoginGlobals.h"
#include "TestToken.h"
#include "uisupport/ListTexts.h"
#include "uisupport/ModalScript.h"
#include "uisupport/RecordingShell.h"
#include "uisupport/UiTestSupport.h"

#include <QStringList>

namespace accounts_test {

using testsupport::RecordedRequest;
using testsupport::ScriptedReply;

using uitest::RecordingShell;

// One Batch item's fields, in the order given.
using BatchFields = QList<QPair<QString, QString>>;

// A reply page: Code 0, CurPage, TotalPage, PageSize, extra root fields, then the items.
inline ScriptedReply PageReply(const QString& cur, const QString& total, const QString& size,
                               const QList<BatchFields>& items, const BatchFields& rootFields = {})
{
    ScriptedReply reply;
    reply.fields = {{QStringLiteral("CurPage"), cur}, {QStringLiteral("TotalPage"), total},
                    {QStringLiteral("PageSize"), size}};
    reply.fields += rootFields;
    for (const BatchFields& fields : items)
        reply.items.append({QStringLiteral("Batch"), fields});
    return reply;
}

// `count` SMS recipients from `firstSim` on: Status cycles 1, 0, 2 and Rev 1, 0, 2, 3.
inline QList<BatchFields> SmsItems(int count, qint64 firstSim = 13800000000LL, const QString& tag = QString())
{
    static const char* statuses[] = {"1", "0", "2"};
    static const char* revs[] = {"1", "0", "2", "3"};
    QList<BatchFields> items;
    for (int i = 0; i < count; ++i) {
        items.append({{QStringLiteral("Sim"), QString::number(firstSim + i)},
                      {QStringLiteral("SendTime"), QStringLiteral("2026-12-13 10:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'))},
                      {QStringLiteral("Content"), QStringLiteral("第%1条 %2").arg(i + 1).arg(tag)},
                      {QStringLiteral("Status"), QString::fromLatin1(statuses[i % 3])},
                      {QStringLiteral("Rev"), QString::fromLatin1(revs[i % 4])}});
    }
    return items;
}

using uitest::ColumnTitles;
using uitest::RowTexts;

class DetailSuite : public testsupport::DoubleSuite {
protected:
    static void SetUpTestSuite()
    {
        DoubleSuite::SetUpTestSuite();
        ASSERT_NE(uitest::LoadSkin(), nullptr);
    }
    void SetUp() override
    {
        DoubleSuite::SetUp();
        PointAtDouble();
        core::g_strAccessToken = kToken;
        shell::g_strLoginedUid = QStringLiteral("10001");
        shell::g_strIsViewReceipt = QStringLiteral("Y");
        platform::ui::SetShell(&m_shell);
    }
    void TearDown() override
    {
        platform::ui::SetShell(nullptr);
        core::SetLogFolderForTesting(s_logs->Path()); // a test may have used a folder of its own
        shell::ResetLoginGlobals();
        core::ResetConnectionGlobals();
    }

    static QStringList PagesAsked(const QString& apiType)
    {
        QStringList pages;
        for (const RecordedRequest& r : RequestsOf(apiType))
            pages << r.Field(QStringLiteral("CurPage"));
        return pages;
    }

    RecordingShell m_shell;
};

} // namespace accounts_test
