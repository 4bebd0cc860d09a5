/*
 * Builds one page of the settings stack and wires it so that it works by itself. The menu items
 * insert text into the pattern field, each change of that field is parsed again, and the parser's
 * message goes into the label beneath. The controls that other code reads are handed out through
 * the outlets at the end, while Qt's parent links own the widgets.
 */
#include "app/TemplatePanel.h"

#include "app/Outlets.h"
#include "engine/NameTemplate.h"
#include "platform/LocalizedStrings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>

namespace velno {

namespace {

QString text(const char* key)
{
    return localizedStringForKey(QLatin1String(key));
}

// One item per field, each inserting its sample use; then the date formats.
QMenu* fieldsMenu(QLineEdit* pattern, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const TemplateFieldInfo& field : templateFields()) {
        const QString sample = QLatin1String(field.sample);
        // Qt shows what follows the tab in the menu's shortcut column, so the description lines up
        // to the right of the sample.
        QAction* action = menu->addAction(sample + QLatin1Char('\t') + QLatin1String(field.description));
        // The pattern field is the connection's context, so the connection ends with it. The
        // sample is captured by value because it lives for one turn of the loop. The insertion
        // replaces a selection and emits textChanged, which renews the fault.
        QObject::connect(
            action, &QAction::triggered, pattern, [pattern, sample] { pattern->insert(sample); });
    }
    QMenu* formats = menu->addMenu(text("TemplateDateFormats"));
    for (const auto& [directive, meaning] : templateDateDirectives()) {
        const QString code = QLatin1String(directive);
        QAction* action = formats->addAction(code + QLatin1Char('\t') + QLatin1String(meaning));
        // Inserts the bare directive without braces, so it belongs inside a field such as the
        // {date:...} of the starting pattern.
        QObject::connect(action, &QAction::triggered, pattern, [pattern, code] { pattern->insert(code); });
    }
    return menu;
}

QLineEdit* numberField(const QString& value, QWidget* parent)
{
    auto* field = new QLineEdit(value, parent);
    // The validator has no range of its own, so negative numbers pass. An empty field or a lone
    // minus sign can still stand there while typing, and a reader of the text must cope with both.
    field->setValidator(new QIntValidator(field));
    field->setMaximumWidth(90);
    return field;
}

} // namespace

void addTemplatePanel(Outlets& o, QStackedWidget* stack)
{
    auto* view = new QWidget(stack);
    view->setObjectName(QStringLiteral("myViewTemplate"));
    auto* form = new QFormLayout(view);

    auto* pattern = new QLineEdit(QStringLiteral("{date:%Y-%m-%d %H.%M.%S|name}"), view);
    pattern->setObjectName(QStringLiteral("myTxtfldTemplatePattern"));
    pattern->setToolTip(text("TemplatePatternTip"));
    auto* fields = new QToolButton(view);
    fields->setObjectName(QStringLiteral("myBtnTemplateFields"));
    fields->setText(text("TemplateFields"));
    fields->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, which is why the menu is made with the button as its
    // parent.
    fields->setMenu(fieldsMenu(pattern, fields));
    auto* row = new QHBoxLayout;
    row->addWidget(pattern, 1);
    row->addWidget(fields);
    form->addRow(text("TemplatePattern"), row);
    // A row of a layout gets no buddy of its own.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(row))) {
        label->setBuddy(pattern);
    }

    auto* fault = new QLabel(view);
    fault->setObjectName(QStringLiteral("myTxtfldTemplateFault"));
    fault->setWordWrap(true);
    // The empty label puts the message in the column of the fields, right under the pattern.
    form->addRow(QString(), fault);
    const auto showFault = [fault](const QString& typed) {
        const NameTemplate parsed = NameTemplate::parse(typed);
        fault->setText(parsed.errorMessage());
    };
    QObject::connect(pattern, &QLineEdit::textChanged, fault, showFault);
    // The starting text was set before the connection existed, so its check has to be run by hand
    // once.
    showFault(pattern->text());

    auto* first = numberField(QStringLiteral("1"), view);
    first->setObjectName(QStringLiteral("myTxtfldTemplateFirstNumber"));
    auto* step = numberField(QStringLiteral("1"), view);
    step->setObjectName(QStringLiteral("myTxtfldTemplateStepValue"));
    form->addRow(text("TemplateFirstNumber"), first);
    form->addRow(text("TemplateStepValue"), step);

    auto* keep = new QCheckBox(text("TemplatePreserveExtension"), view);
    keep->setObjectName(QStringLiteral("myBtnTemplatePreserveExtension"));
    keep->setChecked(true);
    form->addRow(QString(), keep);

    // Appends the page, so its index in the stack depends on how many pages were added before it.
    stack->addWidget(view);
    o.myViewTemplate = view;
    o.myTxtfldTemplatePattern = pattern;
    o.myTxtfldTemplateFirstNumber = first;
    o.myTxtfldTemplateStepValue = step;
    o.myBtnTemplatePreserveExtension = keep;
}

} // namespace velno
