// The main window's result area: the grid, the details of its selected row,
// and the 判定依据 setting below them.
#include <QComboBox>
#include <QLabel>
#include <QSplitter>

#include "ui/details_panel.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/result_details.h"
#include "ui/result_rows.h"
#include "ui/results_grid.h"

namespace quenvar {

void MainWindow::make_result_area(QStyle* look) {
    分隔条_结果 = new QSplitter(Qt::Vertical, this);
    分隔条_结果->setObjectName(QStringLiteral("分隔条_结果"));
    分隔条_结果->setGeometry(8, 228, 888, 325);

    高级表格_原创度 = new ResultsGrid(分隔条_结果);
    高级表格_原创度->setObjectName(QStringLiteral("高级表格_原创度"));
    高级表格_原创度->setStyle(look);
    prepare_results_grid(*高级表格_原创度);
    分隔条_结果->setCollapsible(0, false);  // the panel may be dragged shut, the grid not

    浏览框_段落详情 = new DetailsPanel(分隔条_结果);
    浏览框_段落详情->setObjectName(QStringLiteral("浏览框_段落详情"));
    浏览框_段落详情->setMinimumHeight(48);
    // Hidden, handle and all, until a row with a result is selected: the
    // grid alone takes the place at first.
    浏览框_段落详情->hide();
    details_ = new ResultDetails(*this);
}

void MainWindow::make_judge_setting() {
    标签_判定依据 = new QLabel(QStringLiteral("判定依据"), this);
    标签_判定依据->setObjectName(QStringLiteral("标签_判定依据"));
    标签_判定依据->setGeometry(8, 560, 52, 32);
    标签_判定依据->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    组合框_判定依据 = new QComboBox(this);
    组合框_判定依据->setObjectName(QStringLiteral("组合框_判定依据"));
    组合框_判定依据->setGeometry(62, 564, 88, 24);
    for (const Judge judge : {Judge::page_count, Judge::sources})
        组合框_判定依据->addItem(to_qstring(judge_name(judge)), static_cast<int>(judge));
    组合框_判定依据->setToolTip(
        QStringLiteral("页面计数：飘红数量大于 0 算作抄袭；来源条目：有来源条目（来源数大于 0）"
                       "算作抄袭。对下一次检测生效"));
    标签_判定依据->setBuddy(组合框_判定依据);
}

Judge MainWindow::judge() const {
    return 组合框_判定依据->currentData().toInt() == static_cast<int>(Judge::sources)
               ? Judge::sources
               : Judge::page_count;
}

}  // namespace quenvar
