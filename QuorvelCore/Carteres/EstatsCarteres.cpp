#include "Carteres/EstatsCarteres.h"

#include "Carteres/LectorNombres.h"
#include "Fonaments/Idioma.h"
#include "Kit/FormatsKit.h"

#include <QLocale>

#include <algorithm>

namespace Carteres {

namespace {

// An optional number field: empty is none and valid; otherwise it must read.
bool opcionalValid(const QString &text)
{
    return retallaBlancs(text).isEmpty() || llegeixNombre(text).has_value();
}

std::optional<double> opcional(const QString &text)
{
    return retallaBlancs(text).isEmpty() ? std::nullopt : llegeixNombre(text);
}

} // namespace

bool FilaEditable::quantitatDolenta() const
{
    return !llegeixNombre(quantitat);
}

bool FilaEditable::preuDolent() const
{
    return !opcionalValid(preu);
}

RevisioImport::RevisioImport(const PropostaImport &proposta, const QStringList &platforms, const QStringList &assetTypes)
    : m_proposta(proposta)
{
    m_files.reserve(proposta.files.size());
    for (const FilaProposada &f : proposta.files) {
        FilaEditable e{f, true, textNumero(f.quantity), textNumero(f.avgPrice), std::nullopt, std::nullopt};
        if (!platforms.isEmpty()) {
            const auto it = std::find_if(platforms.begin(), platforms.end(),
                [&](const QString &p) { return p.compare(f.platform, Qt::CaseInsensitive) == 0; });
            if (it == platforms.end()) {
                e.plataformaLlegida = f.platform;
                e.f.platform = platforms.first();
            } else {
                e.f.platform = *it;
            }
        }
        if (!assetTypes.isEmpty() && !assetTypes.contains(f.assetType)) {
            e.tipusLlegit = f.assetType;
            e.f.assetType = assetTypes.first();
        }
        m_files.append(e);
    }
}

FilaEditable *RevisioImport::fila(qint64 id)
{
    for (auto &f : m_files)
        if (f.f.id == id)
            return &f;
    return nullptr;
}

const FilaEditable *RevisioImport::fila(qint64 id) const
{
    return const_cast<RevisioImport *>(this)->fila(id);
}

qsizetype RevisioImport::nombreTriades() const
{
    return std::count_if(m_files.begin(), m_files.end(), [](const FilaEditable &f) { return f.triada; });
}

bool RevisioImport::potDesar() const
{
    if (nombreTriades() == 0)
        return false;
    return std::none_of(m_files.begin(), m_files.end(),
        [](const FilaEditable &f) { return f.triada && (f.quantitatDolenta() || f.preuDolent()); });
}

QString RevisioImport::fontVisible() const
{
    const QString &font = m_proposta.font;
    return font.isEmpty() || font == QLatin1String("captura") ? ::tr("la captura") : font;
}

QString RevisioImport::fontEnviada() const
{
    return m_proposta.font.isEmpty() ? QStringLiteral("captura") : m_proposta.font.toLower();
}

PeticioImporta RevisioImport::peticio() const
{
    PeticioImporta p{fontEnviada(), {}};
    for (const FilaEditable &e : m_files) {
        if (!e.triada)
            continue;
        FilaProposada f = e.f;
        f.quantity = llegeixNombre(e.quantitat);
        f.avgPrice = llegeixNombre(e.preu);
        p.files.append(FilaImporta::de(f));
    }
    return p;
}

void RevisioImport::setTriada(qint64 id, bool si)
{
    if (auto *f = fila(id))
        f->triada = si;
}

void RevisioImport::setNom(qint64 id, const QString &nom)
{
    if (auto *f = fila(id))
        f->f.name = nom;
}

void RevisioImport::setPlataforma(qint64 id, const QString &p)
{
    if (auto *f = fila(id))
        f->f.platform = p;
}

void RevisioImport::setTicker(qint64 id, const QString &text)
{
    if (auto *f = fila(id))
        f->f.ticker = text.toUpper();
}

void RevisioImport::triaSuggeriment(qint64 id, const Suggeriment &s)
{
    if (auto *f = fila(id))
        f->f.ticker = s.ticker;
}

void RevisioImport::setQuantitat(qint64 id, const QString &text)
{
    if (auto *f = fila(id))
        f->quantitat = text;
}

void RevisioImport::setPreu(qint64 id, const QString &text)
{
    if (auto *f = fila(id))
        f->preu = text;
}

void RevisioImport::setDivisa(qint64 id, const QString &text)
{
    if (auto *f = fila(id))
        f->f.currency = text;
}

void RevisioImport::setTipus(qint64 id, const QString &codi)
{
    if (auto *f = fila(id))
        f->f.assetType = codi;
}

void RevisioImport::setTokenitzat(qint64 id, bool si)
{
    if (auto *f = fila(id))
        f->f.tokenized = si;
}

QString RevisioImport::textSuggeriment(const Suggeriment &s)
{
    QStringList t;
    for (const QString &x : {s.ticker, s.nom, s.tipus.value_or(QString())})
        if (!x.isEmpty())
            t.append(x);
    return t.join(QStringLiteral(" · "));
}

QString EstatPosicio::textDe(double x)
{
    // The shortest C-form text that reads back to the same number.
    for (int digits : {15, 16})
        if (const QString t = QString::number(x, 'g', digits); t.toDouble() == x)
            return t;
    return QString::number(x, 'g', 17);
}

bool EstatPosicio::potDesar() const
{
    return !ocupat && !retallaBlancs(p.ticker).isEmpty() && llegeixNombre(quantitat) && llegeixNombre(preu);
}

std::optional<PeticioPosicio> EstatPosicio::peticio() const
{
    const auto q = llegeixNombre(quantitat);
    const auto pr = llegeixNombre(preu);
    if (!q || !pr)
        return std::nullopt;
    PeticioPosicio r = p;
    r.quantity = *q;
    r.avgPrice = *pr;
    return r;
}

QString FormulariMoviment::tipusEfectiu(const PantallaMoviments &r) const
{
    const QStringList ordre = r.ordreTipus();
    if (ordre.contains(tipus))
        return tipus;
    return ordre.isEmpty() ? QStringLiteral("compra") : ordre.first();
}

QString FormulariMoviment::divisaMostrada(const PantallaMoviments &r) const
{
    if (divisa)
        return *divisa;
    if (r.posicio && r.posicio->currency)
        return *r.posicio->currency;
    return QStringLiteral("EUR");
}

QString FormulariMoviment::divisaEfectiva(const PantallaMoviments &r) const
{
    return retallaBlancs(divisaMostrada(r)).toUpper();
}

QDate FormulariMoviment::dataEfectiva(const PantallaMoviments &r, const QDate &avui) const
{
    if (data && data->isValid())
        return *data;
    return diaDeText(r.avui).value_or(avui);
}

bool FormulariMoviment::valid(const PantallaMoviments &r) const
{
    return llegeixNombre(quantitat) && opcionalValid(preu) && opcionalValid(canvi) && opcionalValid(comissio)
        && !divisaEfectiva(r).isEmpty();
}

std::optional<PeticioMoviment> FormulariMoviment::peticio(const PantallaMoviments &r, const QDate &avui) const
{
    const auto q = llegeixNombre(quantitat);
    if (!q || !valid(r) || !r.posicio)
        return std::nullopt;
    return PeticioMoviment{r.posicio->id, dataEfectiva(r, avui).toString(Qt::ISODate), tipusEfectiu(r), *q,
        opcional(preu), divisaEfectiva(r), opcional(canvi), opcional(comissio), retallaBlancs(nota)};
}

void FormulariMoviment::buidaDespres()
{
    quantitat.clear();
    preu.clear();
    canvi.clear();
    comissio.clear();
    nota.clear();
}

std::optional<QDate> diaDeText(const std::optional<QString> &text)
{
    if (!text || text->size() < 10)
        return std::nullopt;
    const QDate d = QDate::fromString(text->left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

QDate diaObertura(const PantallaMoviments &r, const QDate &avui)
{
    if (r.posicio)
        if (const auto d = diaDeText(r.posicio->createdAt))
            return *d;
    return diaDeText(r.avui).value_or(avui);
}

} // namespace Carteres
