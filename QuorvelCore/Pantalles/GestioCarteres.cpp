#include "Pantalles/GestioCarteres.h"

#include "Fonaments/Idioma.h"
#include "Fonaments/Moneda.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

namespace GestioCarteres {

namespace {

const QString guio = QString(QChar(0x2014));

OpcioAfegir opcio(
    const char *id, const char *simbol, const QString &titol, const QString &detall, OpcioAfegir::Mena mena)
{
    OpcioAfegir o;
    o.id = QString::fromLatin1(id);
    o.simbol = QString::fromLatin1(simbol);
    o.titol = titol;
    o.detall = detall;
    o.mena = mena;
    return o;
}

bool esImatge(const QMimeType &t)
{
    return t.isValid() && t.name().startsWith(QLatin1String("image/"));
}

} // namespace

std::optional<QString> nomActiva(const PantallaCartera &d)
{
    for (const CarteraResum &c : d.carteres())
        if (c.id == d.carteraId)
            return c.name;
    return std::nullopt;
}

QString textPosicions(std::optional<qint64> n)
{
    if (!n || *n == 0)
        return tr("cap posició");
    if (*n == 1)
        return tr("1 posició");
    return tr("%d posicions", *n);
}

QList<FilaMenuCartera> filesMenu(const PantallaCartera &d)
{
    QList<FilaMenuCartera> r;
    const QLocale loc;
    for (const CarteraResum &c : d.carteres()) {
        FilaMenuCartera f;
        f.id = c.id;
        f.activa = c.id == d.carteraId;
        const std::optional<double> valor = f.activa ? d.total : c.valor;
        const QString compte = textPosicions(c.n);
        f.detall = valor && *valor > 0
            ? formataDiners(valor, d.moneda, 0, loc) + QStringLiteral(" · ") + compte
            : compte;
        f.titol = c.name.value_or(guio);
        const QString nom = c.name.value_or(QStringLiteral("?"));
        // The first character as the user sees it: a surrogate pair stays whole.
        const qsizetype n = nom.isEmpty() ? 0 : (nom.at(0).isHighSurrogate() && nom.size() > 1 ? 2 : 1);
        f.inicial = nom.left(n).toUpper();
        r.append(f);
    }
    return r;
}

std::optional<QString> nomNet(const QString &text)
{
    const QString n = text.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    return n;
}

std::optional<QString> nomNetFull(const QString &text)
{
    const auto blanc = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype i = 0, j = text.size();
    while (i < j && blanc(text.at(i)))
        ++i;
    while (j > i && blanc(text.at(j - 1)))
        --j;
    if (i == j)
        return std::nullopt;
    return text.mid(i, j - i);
}

QList<OpcioAfegir> opcionsAfegir(const PantallaCartera &d)
{
    using M = OpcioAfegir::Mena;
    QList<OpcioAfegir> r;
    r.append(opcio("ma", "pencil", tr("A mà"), tr("Tíquer, quantitat i preu mitjà"), M::ma));
    r.append(opcio("fitxer", "doc.text", tr("Des d'un fitxer del bròquer"), tr("CSV o XLSX"), M::fitxer));
    r.append(opcio("inversis", "building.columns", tr("MyInvestor (Inversis)"), tr("Els moviments en Excel"),
        M::inversis));
    r.append(opcio(
        "ibkr", "building.columns", tr("Interactive Brokers (Flex)"), tr("L'informe Flex en XML"), M::ibkr));
    const bool clau = d.teClau.value_or(false);
    OpcioAfegir captura = opcio("captura", "camera", tr("D'una captura de pantalla"),
        clau ? tr("La llegeix Claude, d'Anthropic") : tr("Cal la clau d'Anthropic a Configuració"),
        M::captura);
    captura.desactivada = !clau;
    r.append(captura);
    bool algunConfigurat = false;
    for (const ConnectorCartera &c : d.connectors()) {
        if (!c.configurat)
            continue;
        algunConfigurat = true;
        OpcioAfegir o;
        o.id = QStringLiteral("conn-") + c.id;
        o.logo = c.logo.value_or(QString());
        o.inicial = c.nom.left(1);
        o.titol = c.nom;
        o.detall = tr("Sincronitza els saldos");
        o.sincronitza = true;
        o.mena = M::connector;
        o.ident = c.id;
        r.append(o);
    }
    if (!d.moneders().isEmpty()) {
        OpcioAfegir o
            = opcio("moneders", "wallet.pass", tr("Moneders"), tr("Sincronitza els saldos"), M::moneders);
        o.sincronitza = true;
        r.append(o);
    }
    if (!algunConfigurat) {
        OpcioAfegir o = opcio("connecta", "powerplug", tr("Connecta un exchange"),
            tr("A Configuració › Connexions"), M::connecta);
        o.sincronitza = true;
        r.append(o);
    }
    return r;
}

PeticioPosicio peticioNova(const PantallaCartera &d)
{
    PeticioPosicio p;
    const QStringList plataformes = d.platforms();
    const QStringList tipus = d.assetTypes();
    p.platform = plataformes.isEmpty() ? QString() : plataformes.first();
    p.currency = QStringLiteral("EUR");
    p.assetType = tipus.isEmpty() ? QStringLiteral("accio") : tipus.first();
    return p;
}

QString adrecaInversis()
{
    return QStringLiteral("https://www.inversis.com");
}

QString adrecaInversisSenseEsquema()
{
    return QStringLiteral("www.inversis.com");
}

Pujada pujadaDe(MenaImport mena, const QString &cami)
{
    const QMimeType t = QMimeDatabase().mimeTypeForFile(cami, QMimeDatabase::MatchExtension);
    if (mena == MenaImport::fitxer) {
        if (esImatge(t))
            throw ErrorFitxer(
                tr("Això és una imatge: per llegir una captura, tria «D'una captura de pantalla»."));
        return {Pujada::Cap::fitxer, QFileInfo(cami).fileName(), {}};
    }
    if (!esImatge(t))
        throw ErrorFitxer(tr("Això no és una imatge. Tria una captura de pantalla."));
    return {Pujada::Cap::imatge, {}, t.name().isEmpty() ? QStringLiteral("image/png") : t.name()};
}

QByteArray llegeixFitxer(const QString &cami, qint64 maxim)
{
    const QString massa = tr("El fitxer passa de %d MB: no s'envia.", maxim / (1024 * 1024));
    QFile f(cami);
    // A size known before reading refuses the file without touching it.
    if (QFileInfo(cami).size() > maxim)
        throw ErrorFitxer(massa);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorFitxer(tr("No es pot llegir el fitxer: %@", f.errorString()));
    // Read to the limit plus one byte: a file that grew meanwhile, or a
    // device with no size, is caught without reading all of it.
    QByteArray dades = f.read(maxim + 1);
    if (f.error() != QFileDevice::NoError)
        throw ErrorFitxer(tr("No es pot llegir el fitxer: %@", f.errorString()));
    if (dades.size() > maxim)
        throw ErrorFitxer(massa);
    return dades;
}

bool menorPerPunts(const QString &a, const QString &b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace GestioCarteres
