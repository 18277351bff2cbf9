#include "inhouse/AggiornaTelefonate.h"

#include "common/run/Errors.h"

using namespace Qt::StringLiterals;

namespace Interna {

int ChiamateCliFor(db::Connection& c, qint32 CliFor) {
    return int(c.scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = ?"_s, {CliFor}));
}

EsitoAggiornaTelefonate AggiornaTelefonate(db::Connection& c, qint32 vecchio, qint32 nuovo,
                                           bool conChiamate) {
    EsitoAggiornaTelefonate r;
    try {
        db::Transaction t(c);
        struct Contatto {
            QString Tipo, Contatto, Descrizione;
        };
        QVector<Contatto> contatti;
        {
            db::Query q = c.query(
                u"SELECT Tipo, Contatto, Descrizione FROM CliForContatti WHERE CliFor = ? ORDER BY Progressivo"_s,
                {vecchio});
            while (q.next()) contatti.push_back({q.text(0), q.text(1), q.text(2)});
        }
        for (const Contatto& k : std::as_const(contatti)) {
            const qint64 gia = c.scalarInt(
                u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = ? AND COALESCE(Tipo, '') = ? AND "
                u"COALESCE(Contatto, '') = ?"_s,
                {nuovo, k.Tipo, k.Contatto});
            if (gia > 0) continue;
            db::RecordWriter(c, u"CliForContatti"_s)
                .set(u"CliFor"_s, nuovo)
                .set(u"Tipo"_s, k.Tipo)
                .set(u"Contatto"_s, k.Contatto)
                .set(u"Descrizione"_s, u"-->> "_s + k.Descrizione)
                .insert();
            ++r.Contatti;
        }
        if (conChiamate) {
            QVector<qint32> chiamate;
            {
                db::Query q = c.query(
                    u"SELECT Chiamata FROM ChiamateCliFor WHERE CliFor = ? ORDER BY Chiamata"_s, {vecchio});
                while (q.next()) chiamate << qint32(q.integer(0));
            }
            for (qint32 n : std::as_const(chiamate))
                c.exec(u"INSERT INTO ChiamateCliFor (Chiamata, CliFor) VALUES (?, ?)"_s, {n, nuovo});
            r.Chiamate = int(chiamate.size());
        }
        t.commit();
        r.Riuscito = true;
    } catch (const std::exception& e) {
        Errori::Registra(e, u"AggiornaTelefonate"_s);
        r = EsitoAggiornaTelefonate();
    }
    return r;
}

}  // namespace Interna
