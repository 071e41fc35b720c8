#include "shell/ui/window/tool_row.h"

#include <QMenu>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/theme/ui_fonts.h"

namespace velmora::ui {

namespace {

constexpr int kButtonWidth = 58;
constexpr int kGap = 6;

}  // namespace

ToolRow::ToolRow(QWidget* parent) : QWidget(parent)
{
    const auto makeButton = [this](const char* name, const QString& text, int index) {
        auto* button = new PictureButton(artwork::ButtonLook::Blue, text, this);
        button->setObjectName(QString::fromUtf8(name));
        button->setFont(uiFont(FontFace::HeiTi, 12, true));
        button->setGeometry(index * (kButtonWidth + kGap), 0, kButtonWidth, 28);
        return button;
    };
    m_trend = makeButton("超级按钮_走势图", QStringLiteral("走势图"), 0);
    m_trend->setToolTip(QStringLiteral("走势图与遗漏统计"));
    m_export = makeButton("超级按钮_导出", QStringLiteral("导出"), 1);
    m_export->setToolTip(QStringLiteral("导出开奖历史或计划记录为 CSV 文件"));
    m_notices = makeButton("超级按钮_通知设置", QStringLiteral("通知"), 2);
    m_notices->setToolTip(QStringLiteral("通知设置"));

    m_exportMenu = new QMenu(this);
    m_exportMenu->setFont(uiFont(FontFace::YaHei, 13));
    m_exportHistory = m_exportMenu->addAction(QStringLiteral("导出开奖历史…"), this, &ToolRow::exportHistoryChosen);
    m_exportHistory->setObjectName(QStringLiteral("动作_导出开奖历史"));
    m_exportPlans = m_exportMenu->addAction(QStringLiteral("导出计划记录…"), this, &ToolRow::exportPlansChosen);
    m_exportPlans->setObjectName(QStringLiteral("动作_导出计划记录"));

    connect(m_trend, &QAbstractButton::clicked, this, &ToolRow::trendClicked);
    connect(m_notices, &QAbstractButton::clicked, this, &ToolRow::noticesClicked);
    connect(m_export, &QAbstractButton::clicked, this,
            [this] { m_exportMenu->popup(m_export->mapToGlobal(QPoint(0, m_export->height()))); });
}

ToolRow::~ToolRow() = default;

}  // namespace velmora::ui
