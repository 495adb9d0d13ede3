<?xml version="1.0" encoding="UTF-8"?>
<!-- The search text of a protocol: every component reached becomes "@vltlevel(<level path>)" followed
     by the fields its element was marked with, each as "|text|". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:vlt="http://www.veltrane.com/xml/vlt" xmlns:vltsearch="urn:x-veltrane-search">
<xsl:output method="text" indent="no" omit-xml-declaration="yes" encoding="UTF-8"/>

<!-- The level path is the position of every enclosing "vlt:data" among its "vlt:data" siblings,
     outermost first, joined by ",". The program that runs this sheet writes it on each component
     as "vltsearch:level" in one walk of the tree, and marks the parameters whose values
     ("vltsearch:value") and names ("vltsearch:name") are shown: counting the preceding siblings of
     every "vlt:data" in the sheet costs a long list of siblings its length squared, and the tests of
     every parameter's name cost more than the rest of the sheet. Every other element and text takes
     the built-in rules. -->
<xsl:template match="vlt:component">
<xsl:text>@vltlevel(</xsl:text><xsl:value-of select="@vltsearch:level"/><xsl:text>)</xsl:text>
<xsl:if test="@params">
<xsl:for-each select="vlt:arg[@vltsearch:value]">
<xsl:choose>
<xsl:when test="string(vlt:legalval[@selected = 'true'][1]) != ''">
<xsl:for-each select="vlt:legalval[@selected = 'true']"><xsl:text>|</xsl:text><xsl:value-of select="." disable-output-escaping="yes"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:when>
<xsl:when test="string(vlt:value[1]) != ''">
<xsl:for-each select="vlt:value"><xsl:text>|</xsl:text><xsl:value-of select="." disable-output-escaping="yes"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:when>
</xsl:choose>
</xsl:for-each>
</xsl:if>
<xsl:if test="@paramnames">
<xsl:for-each select="vlt:arg[@vltsearch:name]"><xsl:text>|</xsl:text><xsl:value-of select="@name"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:if>
<xsl:if test="@help">
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentHelp']/vlt:value[2]"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentHelp']/vlt:value[3]"/><xsl:text>|</xsl:text>
</xsl:if>
<xsl:if test="@component">
<xsl:text>|</xsl:text><xsl:value-of select="@name"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentDisplayName']/vlt:value"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentGUID']/vlt:value"/><xsl:text>|</xsl:text>
</xsl:if>
</xsl:template>

</xsl:stylesheet>
