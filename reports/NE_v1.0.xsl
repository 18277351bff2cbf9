<?xml version="1.0" encoding="UTF-8"?>
<!-- The view of an exchange-system message, the outcome notice of a sent invoice: every element
     of the message with its text, the nested ones (error lists, outcome
     details) as sections of their own, whatever the version of the message. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Notifica di esito</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; }
          table { border-collapse: collapse; margin-bottom: 8px; }
          th, td { border: 1px solid #999; padding: 2px 4px; text-align: left; vertical-align: top; }
          h2 { font-size: 11pt; margin: 8px 0 4px 0; }
        </style>
      </head>
      <body>
        <h1>Notifica di esito</h1>
        <xsl:apply-templates select="*" mode="sezione"/>
      </body>
    </html>
  </xsl:template>
  <!-- An element with children: its texts in a table, its nested elements after. -->
  <xsl:template match="*" mode="sezione">
    <xsl:if test="parent::*"><h2><xsl:value-of select="local-name()"/></h2></xsl:if>
    <xsl:if test="*[not(*)]">
      <table>
        <xsl:for-each select="*[not(*)]">
          <tr><th><xsl:value-of select="local-name()"/></th><td><xsl:value-of select="."/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:apply-templates select="*[*]" mode="sezione"/>
  </xsl:template>
</xsl:stylesheet>
