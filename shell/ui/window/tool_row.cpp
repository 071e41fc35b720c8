/*
 * Builds the row of four picture buttons that sits beside the countdown, placed left to right at a
 * fixed height of 28, plus a pop-up export menu. Clicks on the trend, record and notices buttons
 * are passed on as the row's own signals. The export button opens the menu instead, and each of
 * its two actions emits a separate signal. The buttons, menu and actions are children of the row.
 */
#include "shell/ui/window/tool_row.h"

#include <QMenu>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

// 走势图 needs the widest button; the others hold two characters.
constexpr int kWideButton = 50;
// Width of each two-character button; the trend button uses kWideButton.
constexpr int kButtonWidth = 40;
// Horizontal space between neighbouring buttons.
constexpr int kGap = 5;

}  // namespace

ToolRow::ToolRow(QWidget* parent) : QWidget(parent)
{
    int left = 0;
    // Each call places its button at the running left edge and then moves that edge past the
    // button and one gap. Trend sits at 0–50, record at 55–95, export at 100–140 and notices at
    // 145–185, so the row needs a width of at least 185.
    const auto makeButton = [this, &left](const char* name, const QString& text, int width) {
        auto* button = new PictureButton(artwork::ButtonLook::Blue, text, this);
        button->setObjectName(QString::fromUtf8(name));
        button->setFont(uiFont(FontFace::HeiTi, 12, true));
        button->setGeometry(left, 0, width, 28);
        left += width + kGap;
        return button;
    };
    m_trend = makeButton("超级按钮_走势图", QStringLiteral("走势图"), kWideButton);
    m_trend->setToolTip(QStringLiteral("走势图与遗漏统计"));
    m_record = makeButton("超级按钮_战绩", QStringLiteral("战绩"), kButtonWidth);
    m_record->setToolTip(QStringLiteral("各计划的长期战绩与随机对照"));
    m_export = makeButton("超级按钮_导出", QStringLiteral("导出"), kButtonWidth);
    m_export->setToolTip(QStringLiteral("导出开奖历史或计划记录为 CSV 文件"));
    m_notices = makeButton("超级按钮_通知设置", QStringLiteral("通知"), kButtonWidth);
    m_notices->setToolTip(QStringLiteral("通知设置"));

    // Parented to the row, so the row's destruction deletes it along with its actions.
    m_exportMenu = new QMenu(this);
    m_exportMenu->setFont(uiFont(FontFace::YaHei, 13));
    // This addAction overload connects the action's triggered signal to the row's signal, so
    // choosing the item emits exportHistoryChosen with no slot in between.
    m_exportHistory = m_exportMenu->addAction(QStringLiteral("导出开奖历史…"), this, &ToolRow::exportHistoryChosen);
    m_exportHistory->setObjectName(QStringLiteral("动作_导出开奖历史"));
    m_exportPlans = m_exportMenu->addAction(QStringLiteral("导出计划记录…"), this, &ToolRow::exportPlansChosen);
    m_exportPlans->setObjectName(QStringLiteral("动作_导出计划记录"));

    connect(m_trend, &QAbstractButton::clicked, this, &ToolRow::trendClicked);
    connect(m_record, &QAbstractButton::clicked, this, &ToolRow::recordClicked);
    connect(m_notices, &QAbstractButton::clicked, this, &ToolRow::noticesClicked);
    // The menu opens at the button's bottom-left corner, mapped to global coordinates as popup
    // expects, so it hangs just below the button.
    connect(m_export, &QAbstractButton::clicked, this,
            [this] { m_exportMenu->popup(m_export->mapToGlobal(QPoint(0, m_export->height()))); });
}

// The members are raw pointers to child objects, which the QWidget base deletes.
ToolRow::~ToolRow() = default;

}  // namespace velmora::ui
