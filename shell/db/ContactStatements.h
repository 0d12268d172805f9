#pragma once
// The statements on table Msg (the address book's contacts). Every value is bound. The
// functions run on a connection the caller has opened; writes log their statement text.
//
// Free text typed by the user is stored after ToStoredText (' becomes ’): every text column
// but UID, GID and M_Handset. Numbers and group IDs are bound as they are.
#include "shell/db/SqlFilter.h"

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <array>
#include <vector>

namespace shell {

// One contact's values as the form and the imports write them.
struct ContactColumns {
    QString uid;       // company nickname of the creator
    QString gid;       // group ID as decimal text; "0" = no group
    QString name;
    QString idCard;
    QString sex;
    QString handset;
    QString callName;
    QString birthday;
    QString phone;
    QString email;
    QString qq;
    QString address;
    QString company;
    QString job;
    qint32 integral = 0;
    QString other;
    std::array<QString, 5> custom;
};

// Rows of a contact page.
inline constexpr int kContactPageSize = 1000;

// All 22 columns, "order by M_Name", for a filter (empty = every contact).
platform::db::QueryResult SelectContacts(platform::db::Connection& db, const SqlFilter& filter);
// Page `page` (1-based) of `pageSize` rows of the same list.
platform::db::QueryResult SelectContactPage(platform::db::Connection& db, const SqlFilter& filter, int page,
                                            int pageSize = kContactPageSize);
// Number of contacts the filter selects.
platform::db::Status CountContacts(platform::db::Connection& db, const SqlFilter& filter, qint64* count);
// All 22 columns of one contact.
platform::db::QueryResult SelectContactById(platform::db::Connection& db, qint64 id);

// The recipient columns (ID, UID, GID, M_Name, M_Handset, M_Sex, M_CallName, M_custom1..5)
// and, when `dateColumn` is not empty, that column too. `dateColumn` must be M_Birthday or
// one of M_custom1..5; any other name is refused.
platform::db::QueryResult SelectRecipientContacts(platform::db::Connection& db, const SqlFilter& filter,
                                                  const QString& dateColumn = {});
// ID, UID, GID, M_Name, M_Handset "order by M_Name", for the exports.
platform::db::QueryResult SelectContactNumbers(platform::db::Connection& db, const SqlFilter& filter);
// ID, M_Name, M_IDCard, M_Handset of the contacts with exactly this number (a number from a
// service reply: compared as it is).
platform::db::QueryResult FindContactsByHandset(platform::db::Connection& db, const QString& handset);

// The points of a contact from text: an optional sign and the leading digits (leading blanks
// skipped), held within 32 bits; 0 when there are no digits.
qint32 IntegralValue(const QString& text);

// The rows of an import, in one transaction: all of them or none. The statement is prepared
// once and logged once, with its placeholders and the number of rows.
platform::db::Status InsertContacts(platform::db::Connection& db, const std::vector<ContactColumns>& contacts);

platform::db::Status InsertContact(platform::db::Connection& db, const ContactColumns& contact,
                                   qint64* newId = nullptr);
// Every column but ID and UID.
platform::db::Status UpdateContact(platform::db::Connection& db, qint64 id, const ContactColumns& contact);
platform::db::Status MoveContactToGroup(platform::db::Connection& db, qint64 id, const QString& gid);
// Contacts of a group become contacts of no group ('0').
platform::db::Status UngroupContacts(platform::db::Connection& db, qint64 gid);
platform::db::Status DeleteContactsOfGroup(platform::db::Connection& db, qint64 gid);
platform::db::Status DeleteContactsByIds(platform::db::Connection& db, const QList<qint64>& ids);

// The birthday pass of the upgrade.
platform::db::QueryResult SelectBirthdays(platform::db::Connection& db);
platform::db::Status UpdateBirthday(platform::db::Connection& db, qint64 id, const QString& birthday);

// Shared by the ID-list deletes: "DELETE From <table> where ID IN (?, ...)" in one
// transaction, in chunks that stay within the engine's limit of bound values. `table` is
// Msg, BlackSim or SmsWords; any other name is refused.
platform::db::Status DeleteRowsByIds(platform::db::Connection& db, const QString& table, const QList<qint64>& ids);
// Executes a write after logging its text.
platform::db::Status ExecuteLogged(platform::db::Connection& db, const QString& sql,
                                   const platform::db::Params& params = {});

} // namespace shell
