#include "WavPlayer.h"

#include <QSoundEffect>
#include <QUrl>

WavPlayer::WavPlayer() = default;
WavPlayer::~WavPlayer() = default;

void WavPlayer::Play(const QString& path)
{
    if (!path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        return;
    // A new effect for each play: the previous sound stops with its effect.
    m_effect = std::make_unique<QSoundEffect>();
    m_effect->setSource(QUrl::fromLocalFile(path));
    m_effect->play();
}
