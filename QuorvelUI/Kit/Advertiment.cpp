#include "Kit/Advertiment.h"

#include "Kit/EstilKit.h"
#include "Kit/Entorn.h"

Advertiment::Advertiment(const Entorn *entorn, const QString &text, QWidget *parent)
    : EtiquetaAjustada(text, parent)
    , m_entorn(entorn)
{
    // backend texts: never read as markup
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    aplicaEstil();
    if (entorn) {
        connect(entorn, &Entorn::paletaCanviada, this, [this] { aplicaEstil(); });
        connect(entorn, &Entorn::lletraCanviada, this, [this] {
            aplicaEstil();
            updateGeometry();
        });
    }
}

void Advertiment::aplicaEstil()
{
    setFont(EstilKit::lletra(m_entorn, 13));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, EstilKit::taronja());
    setPalette(p);
}

#include "moc_Advertiment.cpp"
