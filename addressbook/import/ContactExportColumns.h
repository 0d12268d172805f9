#pragma once
// What the contact export writes: the workbook's titles of columns 0 to 14 (the custom fields'
// names follow) and the Msg columns of workbook columns 1 to 19 (column 0 numbers the rows).
namespace addressbook {

inline constexpr const char16_t* kExportTitles[] = {
    u"编号", u"姓名", u"性别", u"手机号", u"称呼", u"身份证号", u"生日", u"固定电话",
    u"电子邮件", u"即时通信", u"联系地址", u"公司名称", u"职位", u"积分", u"其他",
};
// M_Integral is written as a number's text.
inline constexpr const char16_t* kExportColumns[] = {
    u"M_Name",  u"M_Sex",  u"M_Handset", u"M_CallName", u"M_IDCard",  u"M_Birthday", u"M_Phone",
    u"M_Email", u"M_QQ",   u"M_Addr",    u"M_IncN",     u"M_Job",     u"M_Integral", u"M_Else",
    u"M_custom1", u"M_custom2", u"M_custom3", u"M_custom4", u"M_custom5",
};

} // namespace addressbook
