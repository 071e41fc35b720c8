#include "shell/ui/window/plan_chooser.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "shell/ui/theme/artwork.h"
#include "shell/ui/theme/picture_button.h"
#include "shell/ui/theme/ui_fonts.h"
#include "shell/ui/window/window_layout.h"

namespace velmora::ui {

PlanChooser::PlanChooser(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(0xffffff));
    setPalette(background);

    auto* caption = new QLabel(QStringLiteral("添加计划"), this);
    caption->setObjectName(QStringLiteral("透明标签_计划选择"));
    caption->setGeometry(layout::kPlanChooserCaption);
    caption->setFont(uiFont(FontFace::YaHei, 12, true));
    QPalette ink = caption->palette();
    ink.setColor(QPalette::WindowText, QColor(artwork::kInkColor));
    caption->setPalette(ink);

    m_names = new QComboBox(this);
    m_names->setObjectName(QStringLiteral("组合框_计划名称"));
    m_names->setGeometry(layout::kPlanChooserList);
    m_names->setFont(uiFont(FontFace::YaHei, 12));
    m_names->setEditable(true);
    // The program keeps the list of plans; the examples stay as they are.
    m_names->setInsertPolicy(QComboBox::NoInsert);
    m_names->addItems(examples());
    m_names->setCurrentIndex(-1);
    m_names->lineEdit()->setPlaceholderText(QStringLiteral("选择或输入计划名称"));
    m_names->setToolTip(QStringLiteral("选择一个计划，或输入计划名称，例如 亚军大小、季军5胆、前3名5*5*5注"));

    m_add = new PictureButton(artwork::ButtonLook::Blue, QStringLiteral("添加"), this);
    m_add->setObjectName(QStringLiteral("超级按钮_添加计划"));
    m_add->setGeometry(layout::kPlanChooserAdd);
    m_add->setFont(uiFont(FontFace::HeiTi, 12, true));

    connect(m_add, &QAbstractButton::clicked, this, [this] { emit addRequested(m_names->currentText()); });
    // An editable list reports Enter twice through returnPressed, so the key
    // is taken here, once: from the list, which holds the focus and hands
    // keys to its text by a direct call no filter sees, and from the text,
    // for keys sent to it straight.
    m_names->installEventFilter(this);
    m_names->lineEdit()->installEventFilter(this);
}

bool PlanChooser::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_names || watched == m_names->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit addRequested(m_names->currentText());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QStringList PlanChooser::examples()
{
    return {QStringLiteral("冠军单双"),     QStringLiteral("冠军大小"), QStringLiteral("5号单双"),
            QStringLiteral("冠亚和值单双"), QStringLiteral("冠亚和值大小"), QStringLiteral("冠军3胆"),
            QStringLiteral("3号车位置"),    QStringLiteral("前2名5*5注"), QStringLiteral("前5独胆")};
}

}  // namespace velmora::ui
