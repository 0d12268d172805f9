#pragma once
// Every text the updater shows: its window's captions and the messages of the update steps.
#include <QString>

namespace updater {

inline const QString kCaption = QStringLiteral("升级提示");
inline const QString kPatchStartCaption = QStringLiteral("提示");

// Step statuses.
inline const QString kStatusRunning = QStringLiteral("正在进行");
inline const QString kStatusDone = QStringLiteral("完成");
inline const QString kStatusFailed = QStringLiteral("失败");
inline const QString kStatusNoUpdate = QStringLiteral("不需升级");

// Configuration reading.
inline const QString kConfigVanishedText =
    QStringLiteral("读取本地配置失败，原因：本地配置文件不存在，请与供应商联系！");
inline const QString kConfigBrokenText =
    QStringLiteral("读取本地配置失败，原因：本地配置文件已损坏，请与供应商联系！");
inline const QString kConfigUnreadableText = QStringLiteral("读取本地配置失败，请与供应商联系！");

// Failures of the steps, and their ends.
inline const QString kSettingsFailedText = QStringLiteral("获取本地连接参数信息失败，请到网站进行下载安装！");
inline const QString kVersionFailedText = QStringLiteral("获取程序版本信息失败，请到网站进行下载安装！");
inline const QString kUpToDateText = QStringLiteral("目前已经是最新版本，不需要升级！");
inline const QString kUnexpectedErrorText = QStringLiteral("发生错误，升级失败，请到网站进行下载安装！");
inline const QString kDownloadFailedText = QStringLiteral("下载客户端升级包失败，请到网站进行下载安装！");
inline const QString kExtractFailedText = QStringLiteral("解压客户端升级包失败，请到网站进行下载安装！");
inline const QString kReplaceFailedText = QStringLiteral("更新客户端文件过程中出错，请到网站进行下载安装！");
inline const QString kPatchStartFailedText = QStringLiteral("运行升级模块失败，请到网站进行下载安装！");
inline const QString kUpgradeFailedText = QStringLiteral("升级失败，请到网站进行下载安装！");
inline const QString kUpgradeDoneText = QStringLiteral("升级成功，请重新登陆客户端！");

// Start-up: another updater of the installation runs; an earlier update cut short whose old
// files could not be put back (they stay in `backupFolder`).
inline const QString kAlreadyRunningText = QStringLiteral("升级程序已经在运行！");
// Start-up: the updater's lock file cannot be taken, so a second updater could run beside it.
inline QString LockBlockedText(const QString& lockFile)
{
    return QStringLiteral("升级程序无法锁定文件［%1］（它是文件夹、链接或无法打开的文件），请删除或更名后重新运行升级程序！")
        .arg(lockFile);
}
inline QString LockFailedText(const QString& lockFile)
{
    return QStringLiteral("升级程序无法创建锁定文件［%1］，请确认安装目录可以写入后重新运行升级程序！").arg(lockFile);
}
inline QString InterruptedSwapText(const QString& backupFolder)
{
    return QStringLiteral("上次升级中途中断，且未能恢复原来的文件。原来的文件保存在“%1”中，请与供应商联系！")
        .arg(backupFolder);
}

} // namespace updater
