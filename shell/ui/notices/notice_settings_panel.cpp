/*
 * Builds a non-modal dialog with three check boxes (new-draw notice, per-line result notice and
 * new-draw sound), a muted note and a close button. Each box's toggled signal reports the whole
 * current set through settingsChanged, built by settings(), so a listener always gets all three
 * values at once. setSettings writes the boxes with their signals blocked, so loading stored
 * values is not echoed back as a change. Closing goes through QDialog::close, which hides the
 * dialog, and the boxes keep their state for the next show.
 */
#include "shell/ui/notices/notice_settings_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

NoticeSettingsPanel::NoticeSettingsPanel(QWidget* parent, bool soundAvailable) : QDialog(parent)
{
    setObjectName(QStringLiteral("通知设置"));
    setWindowTitle(QStringLiteral("通知设置"));
    // Non-modal so the main window stays usable while the panel is open; there is no accept step,
    // changes apply as they are toggled.
    setModal(false);
    setFont(uiFont(FontFace::YaHei, 13));

    auto* heading = new QLabel(QStringLiteral("通知区域的消息"), this);
    heading->setFont(uiFont(FontFace::YaHei, 14, true));

    m_newDraw = new QCheckBox(QStringLiteral("新开奖时弹出消息"), this);
    m_newDraw->setObjectName(QStringLiteral("复选框_开奖通知"));
    m_lineClosed = new QCheckBox(QStringLiteral("计划每出一条结果（中或挂）时弹出消息"), this);
    m_lineClosed->setObjectName(QStringLiteral("复选框_计划通知"));
    m_sound = new QCheckBox(soundAvailable ? QStringLiteral("新开奖时播放提示音")
                                           : QStringLiteral("新开奖时播放提示音（此版本没有声音支持）"),
                            this);
    m_sound->setObjectName(QStringLiteral("复选框_开奖提示音"));
    // The box is disabled but still takes whatever checked state setSettings gives it, so
    // settings() can report sound as on even when it cannot be played.
    m_sound->setEnabled(soundAvailable);

    auto* note = new QLabel(QStringLiteral("消息显示在桌面的通知区域；没有通知区域时不显示。"), this);
    note->setWordWrap(true);
    note->setFont(uiFont(FontFace::YaHei, 11));
    // The note copies its own palette and changes only the text colour, so other roles keep the
    // dialog's look.
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, QColor(artwork::kMutedInkColor));
    note->setPalette(muted);

    auto* close = new PictureButton(artwork::ButtonLook::Blue, QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("超级按钮_关闭通知设置"));
    close->setFixedSize(64, 30);
    close->setFont(uiFont(FontFace::HeiTi, 12, true));
    connect(close, &QAbstractButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(m_newDraw);
    layout->addWidget(m_lineClosed);
    layout->addWidget(m_sound);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // Any one box toggling emits the full set, not just the changed field; changes made inside
    // setSettings never reach this lambda because of its blockers.
    for (QCheckBox* box : {m_newDraw, m_lineClosed, m_sound})
        connect(box, &QCheckBox::toggled, this, [this] { emit settingsChanged(settings()); });
}

void NoticeSettingsPanel::setSettings(const NoticeSettings& settings)
{
    // The three blockers live until the method returns, so none of the setChecked calls below
    // emits toggled.
    const QSignalBlocker newDraw(m_newDraw);
    const QSignalBlocker lineClosed(m_lineClosed);
    const QSignalBlocker sound(m_sound);
    m_newDraw->setChecked(settings.newDraw);
    m_lineClosed->setChecked(settings.lineClosed);
    m_sound->setChecked(settings.sound);
}

NoticeSettings NoticeSettingsPanel::settings() const
{
    // Reads straight from the boxes, so it reflects the user's last clicks, including the disabled
    // sound box's state.
    NoticeSettings settings;
    settings.newDraw = m_newDraw->isChecked();
    settings.lineClosed = m_lineClosed->isChecked();
    settings.sound = m_sound->isChecked();
    return settings;
}

}  // namespace velmora::ui
