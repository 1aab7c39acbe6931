#!/usr/bin/env python3
"""Writes the demo store, demo/Carpetas personales, and its profile.

The files are committed; run this again only to change them:
    python3 tools/make_demo_store.py
It rewrites the demo folders from scratch, byte for byte the same on every run.

The store belongs to Lucía Moreno Ortega, who runs a small architecture studio in Madrid. Its
files mix what the store-directory backend has to read in the wild: vCard 2.1 saved by Outlook
(Windows-1252, quoted-printable), a vCard 3.0 UTF-8 export from a phone with a distribution list,
and mail in plain text, quoted-printable ISO-8859-1, base64, HTML only (as Outlook writes it),
multipart/alternative and one with an attachment. Several mails speak of a "presupuesto", for the
search feature.
"""

import base64
import email.header
import email.utils
import pathlib
import quopri
import shutil

ROOT = pathlib.Path(__file__).resolve().parent.parent / "demo"
STORE = ROOT / "Carpetas personales"
PROFILE = ROOT / "config" / "quendral-tavimor" / "profile"

ME = ("Lucía Moreno Ortega", "lucia.moreno@estudiomoreno.es")

# --------------------------------------------------------------------------------------------
# Contacts
# --------------------------------------------------------------------------------------------

# Outlook's "Save as vCard": 2.1, CRLF, Windows-1252 bytes with CHARSET, quoted-printable where a
# value has line breaks (notes, labels) and in some exports for any accented value.
OUTLOOK_CONTACTS = [
    dict(file="José Gómez Peña.vcf", family="Gómez Peña", given="José", org="Construcciones Gómez",
         title="Jefe de obra", work="+34 91 555 12 34", home="+34 91 555 43 21",
         cell="+34 600 11 22 33", fax="+34 91 555 12 35", email="jose.gomez@construccionesgomez.es",
         url_home="http://www.josegomez.es", url_work="http://www.construccionesgomez.es",
         note="Lleva la obra de la calle Alcalá.\nPrefiere llamadas antes de las 10:00.", qp_names=True),
    dict(file="María Fernández Sáez.vcf", family="Fernández Sáez", given="María",
         org="Fernández Abogados", title="Abogada", work="+34 91 432 10 98", cell="+34 655 98 76 54",
         email="maria@fernandezabogados.es", note="Contratos y licencias del estudio.", qp_names=False),
    dict(file="Ángel Ibáñez Ruiz.vcf", family="Ibáñez Ruiz", given="Ángel", org="Carpintería Ibáñez",
         work="+34 91 876 54 32", fax="+34 91 876 54 33", cell="+34 629 45 67 89",
         email="angel@carpinteriaibanez.es", note="Presupuesto de armarios: pedir antes de junio.",
         qp_names=True),
]

# Several cards in one file, as Outlook writes them when more than one contact is forwarded.
OUTLOOK_EXPORT = [
    dict(family="Núñez Castaño", given="Begoña", org="Ayuntamiento de Torrelodones",
         title="Técnica de urbanismo", work="+34 91 859 00 00", email="bnunez@torrelodones.es",
         qp_names=True),
    dict(family="Peña", given="Íñigo", org="Instalaciones Peña", work="+34 94 412 33 44",
         cell="+34 688 77 66 55", email="inigo.pena@instalacionespena.es",
         url_home="http://inigopena.blogspot.com", note="Fontanería y calefacción.\nZona norte.",
         qp_names=False),
    dict(family="Martín Ayala", given="Sofía", home="+34 91 222 33 44", cell="+34 611 22 33 44",
         email="sofia.martin@correo.es", note="Clienta: casa en Torrelodones.", qp_names=True),
]

# A phone's export: vCard 3.0, UTF-8, LF line ends, TYPE lists, a folded line and a group.
PHONE_CONTACTS = [
    dict(family="Romero Giménez", given="Carmen", org="Estudio Moreno", title="Arquitecta técnica",
         cell="+34 622 10 20 30", work="+34 91 321 54 76", email="carmen.romero@estudiomoreno.es",
         note="Compañera del estudio; lleva las mediciones\\, los pliegos y el seguimiento de obra."),
    dict(family="Domínguez", given="Raúl", org="Cerámicas del Tajo", work="+34 925 11 22 33",
         cell="+34 644 55 66 77", email="raul@ceramicasdeltajo.es",
         url="https://www.ceramicasdeltajo.es"),
    dict(family="Ortega Lázaro", given="Inés", home="+34 91 765 43 21", cell="+34 699 88 77 66",
         email="ines.ortega@correo.es", note="Mi hermana."),
    dict(family="Sanz Cañete", given="Tomás", org="Gestoría Sanz", work="+34 91 444 55 66",
         email="tomas@gestoriasanz.es", note="IVA trimestral: enviar facturas antes del día 10."),
    dict(family="Vázquez", given="Jesús", org="Vidrios Vázquez", work="+34 91 999 88 77",
         fax="+34 91 999 88 78", email="jesus@vidriosvazquez.es"),
    dict(family="Calvo Ruiz", given="Marta", org="Reformas Ruiz", cell="+34 633 44 55 66",
         email="marta.ruiz@reformasruiz.es"),
]
PHONE_GROUP = dict(name="Equipo obra Alcalá",
                   members=["jose.gomez@construccionesgomez.es", "angel@carpinteriaibanez.es",
                            "inigo.pena@instalacionespena.es", "carmen.romero@estudiomoreno.es"])


def qp(text, column):
    """Quoted-printable of Windows-1252 text as Outlook writes it in a vCard: line breaks as
    =0D=0A, since the value is one line, and soft breaks ("=" at the end) before column 76.
    The value starts at `column`, after the property's name and parameters."""
    data = text.replace("\n", "\r\n").encode("cp1252")
    lines, line = [], ""
    for byte in data:
        plain = (33 <= byte <= 126 and byte != ord("=")) or byte == 32
        token = chr(byte) if plain else f"={byte:02X}"
        if column + len(line) + len(token) > 75 and line:
            column = 0
            lines.append(line + "=")
            line = ""
        line += token
    if line.endswith(" "):
        line = line[:-1] + "=20"
    lines.append(line)
    return "\r\n".join(lines)


def outlook_card(c):
    lines = ["BEGIN:VCARD", "VERSION:2.1"]

    def text(name, value, force_qp=False):
        if value is None:
            return
        accented = any(ord(ch) > 127 for ch in value)
        if force_qp or "\n" in value:
            cs = ";CHARSET=Windows-1252" if accented else ""
            head = f"{name};ENCODING=QUOTED-PRINTABLE{cs}:"
            lines.append(head + qp(value, len(head)))
        elif accented:
            lines.append(f"{name};CHARSET=Windows-1252:{value}")
        else:
            lines.append(f"{name}:{value}")

    full = f"{c['given']} {c['family']}"
    lines_qp = c.get("qp_names", False)
    text("N;LANGUAGE=es", f"{c['family']};{c['given']};;;", force_qp=False)
    text("FN", full, force_qp=lines_qp)
    text("ORG", c.get("org"))
    text("TITLE", c.get("title"))
    for kind, key in (("WORK;VOICE", "work"), ("HOME;VOICE", "home"), ("CELL;VOICE", "cell"),
                      ("WORK;FAX", "fax")):
        if c.get(key):
            lines.append(f"TEL;{kind}:{c[key]}")
    if c.get("url_work"):
        lines.append(f"URL;WORK:{c['url_work']}")
    if c.get("url_home"):
        lines.append(f"URL;HOME:{c['url_home']}")
    lines.append(f"EMAIL;PREF;INTERNET:{c['email']}")
    text("NOTE", c.get("note"), force_qp=True)
    lines.append("REV:20240312T101500Z")
    lines.append("END:VCARD")
    out = bytearray()
    for line in lines:
        out += line.encode("cp1252") + b"\r\n"
    return bytes(out)


def escape30(value):
    return value.replace("\\", "\\\\").replace(";", "\\;").replace("\n", "\\n")


def phone_card(c, uid):
    lines = ["BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 17.2//EN",
             f"N:{escape30(c['family'])};{escape30(c['given'])};;;",
             f"FN:{c['given']} {c['family']}"]
    if c.get("org"):
        lines.append(f"ORG:{escape30(c['org'])};")
    if c.get("title"):
        lines.append(f"TITLE:{c['title']}")
    lines.append(f"item1.EMAIL;type=INTERNET;type=pref:{c['email']}")
    lines.append("item1.X-ABLabel:_$!<Other>!$_")
    for types, key in (("CELL,VOICE", "cell"), ("WORK,VOICE", "work"), ("HOME,VOICE", "home"),
                       ("WORK,FAX", "fax")):
        if c.get(key):
            lines.append(f"TEL;TYPE={types}:{c[key]}")
    if c.get("url"):
        lines.append(f"URL;TYPE=WORK:{c['url']}")
    if c.get("note"):
        # Notes already carry their escapes ("\,") where the phone wrote them.
        note = c["note"].replace("\n", "\\n")
        line = f"NOTE:{note}"
        # Fold long lines at 75 octets, as the phone does.
        encoded = line.encode("utf-8")
        if len(encoded) > 75:
            chunks, current = [], ""
            for ch in line:
                if len((current + ch).encode("utf-8")) > 74:
                    chunks.append(current)
                    current = ch
                else:
                    current += ch
            chunks.append(current)
            line = "\n ".join(chunks)
        lines.append(line)
    lines.append(f"UID:{uid}")
    lines.append("END:VCARD")
    return ("\n".join(lines) + "\n").encode("utf-8")


def group_card(g, uid):
    lines = ["BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Apple Inc.//iPhone OS 17.2//EN",
             f"N:{g['name']};;;;", f"FN:{g['name']}", "X-ADDRESSBOOKSERVER-KIND:group"]
    for member in g["members"]:
        lines.append(f"X-ADDRESSBOOKSERVER-MEMBER:mailto:{member}")
    lines.append("NOTE:Todos los que trabajan en la reforma de la calle Alcalá.")
    lines.append(f"UID:{uid}")
    lines.append("END:VCARD")
    return ("\n".join(lines) + "\n").encode("utf-8")


def write_contacts():
    folder = STORE / "Contactos"
    folder.mkdir(parents=True)
    for c in OUTLOOK_CONTACTS:
        (folder / c["file"]).write_bytes(outlook_card(c))
    (folder / "Reenviados desde Outlook.vcf").write_bytes(
        b"".join(outlook_card(c) for c in OUTLOOK_EXPORT))
    cards = [phone_card(c, f"5E1C2A4B-0000-4000-8000-00000000000{i}")
             for i, c in enumerate(PHONE_CONTACTS)]
    cards.append(group_card(PHONE_GROUP, "5E1C2A4B-0000-4000-8000-0000000000AA"))
    (folder / "contactos-movil.vcf").write_bytes(b"".join(cards))


# --------------------------------------------------------------------------------------------
# Mail
# --------------------------------------------------------------------------------------------

INBOX = "Bandeja de entrada"
PROJECTS = "Bandeja de entrada/Proyectos"
SENT = "Elementos enviados"

# style: plain8 (UTF-8, 8bit), qp (quoted-printable ISO-8859-1), b64 (base64 UTF-8), html (HTML
# only, as Outlook writes it), alt (multipart/alternative), attach (plain text and a CSV file).
# subject_enc: q (RFC 2047 Q, ISO-8859-1), b (RFC 2047 B, UTF-8), raw (8-bit UTF-8), None (ASCII).
MAILS = [
    dict(folder=INBOX, date="2024-01-09 09:12 +0100", frm=("Marta Calvo Ruiz", "marta.ruiz@reformasruiz.es"),
         subject="Presupuesto reforma cocina", style="attach", subject_enc=None,
         body="Hola Lucía:\n\nTe adjunto el presupuesto de la reforma de la cocina de la calle "
              "Alcalá, desglosado por partidas.\n\nEl total, sin IVA, asciende a 18.450 €. Incluye "
              "demolición, fontanería, alicatado y los muebles de Carpintería Ibáñez.\n\nQuedo a "
              "la espera de tus comentarios.\n\nUn saludo,\nMarta Calvo\nReformas Ruiz",
         attachment=("presupuesto-cocina.csv",
                     "Partida;Importe\nDemolición;1.200\nFontanería;2.350\nAlicatado;3.900\n"
                     "Muebles de cocina;9.800\nVarios;1.200\nTotal;18.450\n")),
    dict(folder=INBOX, date="2024-01-11 17:40 +0100", frm=("Tomás Sanz Cañete", "tomas@gestoriasanz.es"),
         subject="Recordatorio: IVA del cuarto trimestre", style="qp", subject_enc="q",
         body="Buenas tardes, Lucía:\n\nTe recuerdo que el plazo para presentar el modelo 303 "
              "termina el 30 de enero. Necesito las facturas emitidas y recibidas de octubre, "
              "noviembre y diciembre antes del día 20.\n\nGracias y un saludo,\nTomás Sanz\n"
              "Gestoría Sanz"),
    dict(folder=INBOX, date="2024-01-15 08:03 +0100", frm=("Colegio de Arquitectos", "boletin@coam.example.es"),
         subject="Boletín de enero: jornadas técnicas y cursos", style="html", subject_enc="b",
         body="<h2>Jornadas técnicas de enero</h2><p>Este mes celebramos las jornadas sobre "
              "<b>rehabilitación energética</b> de edificios residenciales.</p><ul><li>Martes 23: "
              "aislamiento por el exterior (SATE)</li><li>Jueves 25: ventilación mecánica con "
              "recuperación de calor</li></ul><p>Inscripción gratuita para colegiados en la "
              "web del Colegio.</p><p style=\"font-size:8pt\">Si no desea recibir este boletín, "
              "responda a este correo con la palabra BAJA.</p>"),
    dict(folder=INBOX, date="2024-01-22 12:25 +0100", frm=("Sofía Martín Ayala", "sofia.martin@correo.es"),
         subject="Re: Primera visita a la parcela", style="plain8", subject_enc=None,
         body="Hola Lucía,\n\nEl sábado a las 11:00 nos viene bien a los dos. La parcela está en "
              "la calle de los Robles, 14; hay sitio para aparcar delante.\n\nLlevaremos las "
              "escrituras y el plano catastral que nos pediste.\n\nSofía\n\n> ¿Os vendría bien "
              "el sábado por la mañana para ver la parcela?\n> Lucía"),
    dict(folder=INBOX, date="2024-02-02 10:48 +0100", frm=("Raúl Domínguez", "raul@ceramicasdeltajo.es"),
         subject="Catálogo 2024 y tarifa de porcelánicos", style="alt", subject_enc="q",
         body="Estimada Lucía:\n\nComo cada año, le enviamos nuestro catálogo y la nueva tarifa de "
              "porcelánicos. Para estudios de arquitectura mantenemos un descuento del 15 % sobre "
              "tarifa.\n\nSi necesita muestras para la obra de la calle Alcalá, dígamelo y se las "
              "llevamos al estudio.\n\nAtentamente,\nRaúl Domínguez\nCerámicas del Tajo"),
    dict(folder=INBOX, date="2024-02-06 19:02 +0100", frm=("Inés Ortega Lázaro", "ines.ortega@correo.es"),
         subject="Cumpleaños de mamá 🎂", style="b64", subject_enc="b",
         body="¡Hola!\n\nHe pensado que celebremos el cumpleaños de mamá el domingo 18 en casa. "
              "Yo me encargo de la tarta; ¿te ocupas tú del regalo?\n\nBesos,\nInés"),
    dict(folder=INBOX, date="2024-02-13 09:30 +0100", frm=("María Fernández Sáez", "maria@fernandezabogados.es"),
         subject="Contrato de servicios: casa Torrelodones", style="html", subject_enc=None,
         body="<p class=MsoNormal>Buenos días, Lucía:<o:p></o:p></p><p class=MsoNormal><o:p>&nbsp;"
              "</o:p></p><p class=MsoNormal>Te envío el borrador del contrato de servicios con los "
              "señores Martín. He revisado la cláusula de honorarios para que el pago se haga en "
              "tres plazos: proyecto básico, proyecto de ejecución y fin de obra.<o:p></o:p></p>"
              "<p class=MsoNormal><o:p>&nbsp;</o:p></p><p class=MsoNormal>Si te parece bien, "
              "lo firmamos la semana que viene.<o:p></o:p></p><p class=MsoNormal><o:p>&nbsp;"
              "</o:p></p><p class=MsoNormal>Un saludo,<o:p></o:p></p><p class=MsoNormal>"
              "<b>María Fernández Sáez</b><br>Fernández Abogados<o:p></o:p></p>"),
    dict(folder=INBOX, date="2024-02-27 16:15 +0100", frm=("Ángel Ibáñez Ruiz", "angel@carpinteriaibanez.es"),
         subject="Presupuesto de armarios empotrados", style="qp", subject_enc=None,
         body="Hola Lucía:\n\nEste es el presupuesto de los armarios empotrados para los dos "
              "dormitorios:\n\n  - Dormitorio principal, 3 puertas correderas lacadas: 2.340 €\n"
              "  - Dormitorio pequeño, 2 puertas abatibles: 1.180 €\n\nMontaje y transporte "
              "incluidos. El plazo de fabricación es de cuatro semanas desde la aceptación.\n\n"
              "Un saludo,\nÁngel Ibáñez"),
    dict(folder=INBOX, date="2024-03-05 11:05 +0100", frm=(None, "avisos@banco.example.es"),
         subject="Aviso de cargo en su cuenta", style="plain8", subject_enc=None,
         body="Le informamos de que se ha realizado un cargo de 86,40 EUR en su cuenta "
              "terminada en 4821 correspondiente a: SEGURO RESPONSABILIDAD CIVIL.\n\nEste "
              "mensaje se ha generado automáticamente; no responda a esta dirección."),
    dict(folder=INBOX, date="2024-03-18 13:50 +0100", frm=("Begoña Núñez Castaño", "bnunez@torrelodones.es"),
         subject="Requerimiento de documentación: licencia de obra mayor", style="qp", subject_enc="q",
         body="Estimada Sra. Moreno:\n\nEn relación con la solicitud de licencia de obra mayor "
              "para la vivienda unifamiliar en la calle de los Robles, 14, le comunicamos que "
              "falta la siguiente documentación:\n\n1. Estudio geotécnico firmado.\n2. Justificación "
              "del cumplimiento del Código Técnico (DB-HE).\n3. Presupuesto de ejecución material "
              "por capítulos.\n\nDispone de diez días hábiles para aportarla.\n\nAtentamente,\n"
              "Begoña Núñez Castaño\nTécnica de Urbanismo"),
    dict(folder=INBOX, date="2024-04-02 08:45 +0200", frm=("Carmen Romero Giménez", "carmen.romero@estudiomoreno.es"),
         subject="Mediciones actualizadas", style="alt", subject_enc=None,
         body="Lucía, ya tengo las mediciones actualizadas de la casa de Torrelodones con los "
              "cambios de la cubierta. El presupuesto de ejecución sube unos 6.000 € por la "
              "teja cerámica.\n\nMañana lo vemos con calma.\n\nCarmen"),
    dict(folder=INBOX, date="2024-04-16 20:31 +0200", frm=("Jesús Vázquez", "jesus@vidriosvazquez.es"),
         subject="Oferta vidrio bajo emisivo", style="html", subject_enc="q",
         body="<div>Buenas noches:</div><div><br></div><div>Le paso oferta del vidrio bajo "
              "emisivo 4/16/4 con cámara de argón:</div><table border=1><tr><td>Superficie</td>"
              "<td>42 m&sup2;</td></tr><tr><td>Precio</td><td>68 &euro;/m&sup2;</td></tr>"
              "<tr><td>Total</td><td>2.856 &euro;</td></tr></table><div><br></div><div>Validez "
              "de la oferta: 30 d&iacute;as.</div><div>Jes&uacute;s V&aacute;zquez</div>"),
    dict(folder=INBOX, date="2024-03-11 07:55 +0100", frm=("José Gómez Peña", "jose.gomez@construccionesgomez.es"),
         subject="Reunión de coordinación el miércoles", style="plain8", subject_enc="q",
         body="Buenos días:\n\nConvoco reunión de coordinación en la obra de la calle Alcalá el "
              "miércoles 13 a las 8:30. Asistirán Íñigo (instalaciones) y Ángel (carpintería).\n\n"
              "Orden del día:\n1. Replanteo de los armarios.\n2. Pruebas de presión del suelo "
              "radiante.\n3. Calendario de alicatado.\n\nJosé"),
    dict(folder=INBOX, date="2024-03-26 14:20 +0100", frm=("Carmen Romero Giménez", "carmen.romero@estudiomoreno.es"),
         subject="Vacaciones de Semana Santa", style="qp", subject_enc=None,
         body="Lucía, te recuerdo que del 27 de marzo al 1 de abril estaré fuera. He dejado las "
              "mediciones de Torrelodones en la carpeta compartida y el teléfono de la obra "
              "desviado al tuyo.\n\n¡Felices vacaciones!\nCarmen"),
    dict(folder=INBOX, date="2024-04-22 09:05 +0200", frm=("Reformas Ruiz", "facturacion@reformasruiz.es"),
         subject="Factura F-2024-031", style="html", subject_enc=None,
         body="<table width=\"100%\"><tr><td><b>Reformas Ruiz, S.L.</b></td><td>CIF B-12345678</td>"
              "</tr></table><p>Adjuntamos los datos de la factura <b>F-2024-031</b> "
              "correspondiente a la certificación n.º 2 de la obra de la calle Alcalá 112.</p>"
              "<table><tr><td>Base imponible</td><td>7.240,00 &euro;</td></tr><tr><td>IVA "
              "(21&nbsp;%)</td><td>1.520,40 &euro;</td></tr><tr><td><b>Total</b></td><td><b>"
              "8.760,40 &euro;</b></td></tr></table><p>Forma de pago: transferencia a 30 "
              "d&iacute;as.</p>"),
    dict(folder=PROJECTS, date="2024-01-30 10:10 +0100", frm=("José Gómez Peña", "jose.gomez@construccionesgomez.es"),
         subject="Alcalá 112: acta de replanteo", style="qp", subject_enc="q",
         body="Lucía:\n\nTe envío el acta de replanteo firmada. Empezamos la demolición el lunes "
              "5 de febrero. El contenedor irá en la calle lateral; el permiso de ocupación de "
              "vía pública ya está concedido.\n\nJosé Gómez\nJefe de obra"),
    dict(folder=PROJECTS, date="2024-02-14 18:20 +0100", frm=("José Gómez Peña", "jose.gomez@construccionesgomez.es"),
         subject="Alcalá 112: aparece una viga dañada", style="plain8", subject_enc="b",
         body="Lucía, al levantar el falso techo del salón ha aparecido una viga de madera con "
              "pudrición en el apoyo. Habría que reforzarla antes de seguir.\n\nTe mando fotos "
              "mañana. Necesitamos tu visto bueno para el refuerzo y un presupuesto "
              "complementario.\n\nJosé"),
    dict(folder=PROJECTS, date="2024-02-20 09:00 +0100", frm=("Íñigo Peña", "inigo.pena@instalacionespena.es"),
         subject="Alcalá 112: presupuesto de fontanería y calefacción", style="alt", subject_enc="q",
         body="Buenos días:\n\nAdjunto en el cuerpo del correo el presupuesto de fontanería y "
              "calefacción por suelo radiante:\n\n  Red de agua fría y caliente: 2.100 €\n  "
              "Suelo radiante, 85 m²: 4.675 €\n  Caldera de condensación: 2.450 €\n\nTotal: "
              "9.225 € más IVA.\n\nSaludos,\nÍñigo Peña"),
    dict(folder=PROJECTS, date="2024-03-01 12:40 +0100", frm=("Marta Calvo Ruiz", "marta.ruiz@reformasruiz.es"),
         subject="Alcalá 112: certificación n.º 1", style="html", subject_enc=None,
         body="<p>Hola Luc&iacute;a:</p><p>Te env&iacute;o la <b>certificaci&oacute;n n.&ordm; "
              "1</b> de la obra, correspondiente a febrero:</p><ul><li>Demolici&oacute;n: 100 "
              "%</li><li>Fontaner&iacute;a: 40 %</li><li>Refuerzo de viga: 100 %</li></ul><p>"
              "Importe de la certificaci&oacute;n: <b>5.870 &euro;</b>.</p><p>Un saludo,<br>"
              "Marta</p>"),
    dict(folder=PROJECTS, date="2024-03-21 17:05 +0100", frm=("Sofía Martín Ayala", "sofia.martin@correo.es"),
         subject="Casa Torrelodones: dudas sobre el presupuesto", style="plain8", subject_enc="raw",
         body="Hola Lucía:\n\nHemos estado mirando el presupuesto del proyecto y tenemos un par "
              "de dudas:\n\n- ¿Se puede cambiar la teja cerámica por chapa sándwich para "
              "ahorrar?\n- ¿La piscina entra en la licencia o va aparte?\n\nNos gustaría "
              "comentarlo por teléfono esta semana.\n\nGracias,\nSofía y Andrés"),
    dict(folder=PROJECTS, date="2024-04-08 11:11 +0200", frm=("Carmen Romero Giménez", "carmen.romero@estudiomoreno.es"),
         subject="Casa Torrelodones: estudio geotécnico", style="b64", subject_enc="q",
         body="Lucía, ha llegado el estudio geotécnico. Roca granítica a 1,20 m: cimentación "
              "superficial con zapatas corridas, sin sorpresas.\n\nLo subo a la carpeta del "
              "proyecto y lo envío al Ayuntamiento con el resto de la documentación.\n\nCarmen"),
    dict(folder=PROJECTS, date="2024-04-12 18:45 +0200", frm=("Pablo Herrero Solís", "pablo.herrero@herreroingenieria.es"),
         subject="Casa Torrelodones: presupuesto de cálculo de estructura", style="html", subject_enc="q",
         body="<p>Hola Luc&iacute;a:</p><p>Con el estudio geot&eacute;cnico ya puedo cerrar el "
              "c&aacute;lculo. Mi presupuesto de honorarios para la estructura (forjados "
              "unidireccionales, zapatas corridas y muros de s&oacute;tano) es de <b>3.200 "
              "&euro;</b> m&aacute;s IVA, con entrega en tres semanas.</p><p>Un abrazo,<br>"
              "Pablo Herrero<br><i>Herrero Ingenier&iacute;a</i></p>"),
    dict(folder=PROJECTS, date="2024-05-06 12:00 +0200", frm=("José Gómez Peña", "jose.gomez@construccionesgomez.es"),
         subject="Alcalá 112: fin de obra y entrega de llaves", style="b64", subject_enc="b",
         body="Lucía:\n\nYa está todo terminado. La limpieza final se hace el jueves y el "
              "viernes 10 a las 12:00 podemos entregar las llaves a los propietarios.\n\n"
              "Queda pendiente la última certificación y la liquidación del presupuesto "
              "complementario del refuerzo.\n\nUn saludo,\nJosé"),
    dict(folder=SENT, date="2024-01-09 18:30 +0100", frm=ME, to=("Marta Calvo Ruiz", "marta.ruiz@reformasruiz.es"),
         subject="Re: Presupuesto reforma cocina", style="plain8", subject_enc=None,
         body="Hola Marta:\n\nGracias por el presupuesto. Lo reviso con los clientes esta semana; "
              "es probable que cambiemos el alicatado por un porcelánico de gran formato.\n\n"
              "Un saludo,\nLucía"),
    dict(folder=SENT, date="2024-01-19 10:00 +0100", frm=ME, to=("Sofía Martín Ayala", "sofia.martin@correo.es"),
         subject="Primera visita a la parcela", style="qp", subject_enc=None,
         body="Hola Sofía:\n\n¿Os vendría bien el sábado por la mañana para ver la parcela? "
              "Traed, si las tenéis, las escrituras y el plano catastral.\n\nLucía Moreno\n"
              "Estudio Moreno Arquitectura"),
    dict(folder=SENT, date="2024-01-26 12:30 +0100", frm=ME, to=("Sofía Martín Ayala", "sofia.martin@correo.es"),
         subject="Presupuesto de honorarios: casa en Torrelodones", style="alt", subject_enc="q",
         body="Hola Sofía, hola Andrés:\n\nComo quedamos tras la visita, os envío el presupuesto "
              "de honorarios para la vivienda:\n\n  Proyecto básico: 6.500 €\n  Proyecto de "
              "ejecución: 9.800 €\n  Dirección de obra: 7.200 €\n\nLos importes no incluyen "
              "IVA ni las tasas municipales.\n\nUn saludo,\nLucía Moreno\nEstudio Moreno "
              "Arquitectura"),
    dict(folder=SENT, date="2024-02-15 08:20 +0100", frm=ME, to=("José Gómez Peña", "jose.gomez@construccionesgomez.es"),
         subject="Re: Alcalá 112: aparece una viga dañada", style="html", subject_enc="b",
         body="<p>José:</p><p>De acuerdo con el refuerzo. Propongo un perfil metálico UPN 200 "
              "atornillado a ambos lados de la viga, apoyado en una placa sobre el muro.</p>"
              "<p>Pásame el presupuesto complementario y lo apruebo hoy mismo.</p><p>Lucía</p>"),
    dict(folder=SENT, date="2024-02-28 09:45 +0100", frm=ME, to=("Ángel Ibáñez Ruiz", "angel@carpinteriaibanez.es"),
         subject="Re: Presupuesto de armarios empotrados", style="alt", subject_enc="q",
         body="Ángel:\n\nAceptamos el presupuesto de los armarios. ¿Podrías pasarte por la obra "
              "el jueves para tomar medidas definitivas?\n\nGracias,\nLucía"),
    dict(folder=SENT, date="2024-03-20 16:00 +0100", frm=ME, to=("Begoña Núñez Castaño", "bnunez@torrelodones.es"),
         subject="Documentación para la licencia de obra mayor", style="attach", subject_enc="q",
         body="Estimada Sra. Núñez:\n\nAdjunto el índice de la documentación requerida para el "
              "expediente de la calle de los Robles, 14. El estudio geotécnico lo aportaremos en "
              "cuanto lo recibamos.\n\nAtentamente,\nLucía Moreno Ortega\nArquitecta",
         attachment=("indice-documentacion.txt",
                     "1. Estudio geotécnico (pendiente)\n2. Justificación DB-HE\n"
                     "3. Presupuesto de ejecución material por capítulos\n")),
    dict(folder=SENT, date="2024-03-22 09:15 +0100", frm=ME, to=("Sofía Martín Ayala", "sofia.martin@correo.es"),
         subject="Re: Casa Torrelodones: dudas sobre el presupuesto", style="b64", subject_enc="b",
         body="Hola Sofía:\n\nLa chapa sándwich abarata unos 4.000 €, pero la normativa "
              "municipal exige teja en esa zona. La piscina puede ir en la misma licencia; la "
              "incluyo en el presupuesto como capítulo aparte.\n\n¿Os llamo el jueves por la "
              "tarde?\n\nLucía"),
    dict(folder=SENT, date="2024-04-03 13:30 +0200", frm=ME, to=("Carmen Romero Giménez", "carmen.romero@estudiomoreno.es"),
         subject="Re: Mediciones actualizadas", style="plain8", subject_enc=None,
         body="Perfecto, Carmen. Mañana a las 9:30 en el estudio.\n\nLucía"),
    dict(folder=SENT, date="2024-04-17 10:05 +0200", frm=ME, to=("Jesús Vázquez", "jesus@vidriosvazquez.es"),
         subject="Re: Oferta vidrio bajo emisivo", style="html", subject_enc=None,
         body="<div>Buenos días, Jesús:</div><div>Gracias por la oferta. ¿Podría indicarme el "
              "plazo de entrega y si el precio incluye la colocación?</div><div>Un saludo,</div>"
              "<div>Lucía Moreno</div>"),
]


def rfc_date(text):
    import datetime
    stamp = datetime.datetime.strptime(text, "%Y-%m-%d %H:%M %z")
    return email.utils.format_datetime(stamp)


def encode_subject(subject, how):
    if how == "q":
        return email.header.Header(subject, "iso-8859-1").encode()
    if how == "b":
        return email.header.Header(subject, "utf-8").encode()
    return subject


def address(pair):
    name, addr = pair
    if name is None:
        return addr
    if all(ord(ch) < 128 for ch in name):
        return email.utils.formataddr((name, addr))
    return f"{email.header.Header(name, 'utf-8').encode()} <{addr}>"


def html_document(inner, charset):
    # Outlook-style markup: a head with styles that must not show, classes, <o:p> elements.
    return (f'<html xmlns:o="urn:schemas-microsoft-com:office:office">\n<head>\n'
            f'<meta http-equiv="Content-Type" content="text/html; charset={charset}">\n'
            '<style><!--\np.MsoNormal, li.MsoNormal {margin:0cm; font-size:11.0pt;\n'
            '  font-family:"Calibri",sans-serif;}\n--></style>\n</head>\n'
            f'<body lang=ES>\n<div class=WordSection1>\n{inner}\n</div>\n</body>\n</html>\n')


def html_from_plain(body):
    import html
    paragraphs = body.split("\n\n")
    return "\n".join("<p>" + html.escape(p).replace("\n", "<br>\n") + "</p>" for p in paragraphs)


def legacy_charset(text):
    """The label for text in Windows-1252 bytes: ISO-8859-1 when it says the same."""
    return "windows-1252" if any(0x80 <= ch[0] <= 0x9F for ch in
                                 (c.encode("cp1252") for c in text if ord(c) > 127)) \
        else "iso-8859-1"


def qp_body(text):
    # LF line ends here; the whole message gets its line ends at the end.
    return quopri.encodestring(text.encode("cp1252")).decode("ascii")


def b64_body(text):
    data = text.replace("\n", "\r\n").encode("utf-8")
    return base64.encodebytes(data).decode("ascii")


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def mail_bytes(m, index):
    domain = m["frm"][1].split("@")[1]
    headers = [
        ("From", address(m["frm"])),
        ("To", address(m.get("to", ME))),
        ("Subject", encode_subject(m["subject"], m["subject_enc"])),
        ("Date", rfc_date(m["date"])),
        ("Message-ID", f"<{m['date'][:10].replace('-', '')}.{index:04d}@{domain}>"),
        ("MIME-Version", "1.0"),
    ]
    style = m["style"]
    body = m["body"]
    raw_8bit = False
    if style == "plain8":
        headers += [("Content-Type", "text/plain; charset=utf-8"),
                    ("Content-Transfer-Encoding", "8bit")]
        payload = body + "\n"
        raw_8bit = True
    elif style == "qp":
        headers += [("Content-Type", f"text/plain; charset={legacy_charset(body)}"),
                    ("Content-Transfer-Encoding", "quoted-printable")]
        payload = qp_body(body)
    elif style == "b64":
        headers += [("Content-Type", "text/plain; charset=utf-8"),
                    ("Content-Transfer-Encoding", "base64")]
        payload = b64_body(body)
    elif style == "html":
        charset = legacy_charset(body)
        headers += [("Content-Type", f"text/html; charset={charset}"),
                    ("Content-Transfer-Encoding", "quoted-printable")]
        payload = qp_body(html_document(body, charset))
    elif style == "alt":
        boundary = f"----=_NextPart_000_{index:04d}_01DA5F3C.8E2B1A40"
        headers += [("Content-Type", f'multipart/alternative;\n\tboundary="{boundary}"')]
        payload = (
            "This is a multi-part message in MIME format.\n\n"
            f"--{boundary}\nContent-Type: text/plain; charset={legacy_charset(body)}\n"
            "Content-Transfer-Encoding: quoted-printable\n\n"
            f"{qp_body(body)}\n"
            f"--{boundary}\nContent-Type: text/html; charset=utf-8\n"
            "Content-Transfer-Encoding: base64\n\n"
            f"{b64_body(html_document(html_from_plain(body), 'utf-8'))}\n"
            f"--{boundary}--\n")
    elif style == "attach":
        name, content = m["attachment"]
        boundary = f"----=_NextPart_001_{index:04d}_01DA5F3C.8E2B1A40"
        headers += [("Content-Type", f'multipart/mixed;\n\tboundary="{boundary}"')]
        payload = (
            "This is a multi-part message in MIME format.\n\n"
            f"--{boundary}\nContent-Type: text/plain; charset={legacy_charset(body)}\n"
            "Content-Transfer-Encoding: quoted-printable\n\n"
            f"{qp_body(body)}\n"
            f"--{boundary}\nContent-Type: text/plain; charset=windows-1252; name=\"{name}\"\n"
            "Content-Transfer-Encoding: base64\n"
            f"Content-Disposition: attachment; filename=\"{name}\"\n\n"
            f"{base64.encodebytes(crlf(content).encode('cp1252')).decode('ascii')}\n"
            f"--{boundary}--\n")
    else:
        raise ValueError(style)
    text = "".join(f"{k}: {v}\n" for k, v in headers) + "\n" + payload
    if not raw_8bit and m["subject_enc"] == "raw":
        raise ValueError("a raw 8-bit subject needs an 8-bit body")
    # Outlook and most Windows tools save with CRLF; a third of the mail keeps LF, as a Linux
    # mail client leaves it.
    if index % 3 != 2:
        text = crlf(text)
    return text.encode("utf-8")


def file_name(m):
    subject = m["subject"]
    for ch in ':/\\?*"<>|':
        subject = subject.replace(ch, "")
    return f"{m['date'][:10]} {subject}.eml"


def write_mail():
    for index, m in enumerate(MAILS):
        folder = STORE / m["folder"]
        folder.mkdir(parents=True, exist_ok=True)
        (folder / file_name(m)).write_bytes(mail_bytes(m, index))


def main():
    if STORE.exists():
        shutil.rmtree(STORE)
    write_contacts()
    write_mail()
    PROFILE.parent.mkdir(parents=True, exist_ok=True)
    PROFILE.write_text("../../Carpetas personales\n", encoding="utf-8")


if __name__ == "__main__":
    main()
