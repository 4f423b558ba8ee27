<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="送货单">
 <page name="Page1" width="150" height="190" orientation="portrait" marginLeft="10" marginTop="10" marginRight="10" marginBottom="10" font="Arial" size="7">
  <band kind="title" name="ReportTitle1" height="37">
   <text name="Title" x="25" y="0.26" width="80" height="5" font="楷体" size="14" bold="true" align="center" wrap="false">[frxDsSetting.&quot;ReceiptTitle&quot;]</text>
   <picture name="PicLogo" x="1" y="0.26" width="28" height="8"/>
   <text name="Caption" x="51" y="6.06" width="28" height="5" font="宋体" size="10" bold="true" underline="true" align="center" valign="bottom" wrap="false">送  货  单</text>
   <text name="DeliveryNO" x="87.38" y="6.06" width="38" height="5" font="宋体" size="10" bold="true" valign="bottom">NO. [frxDsMain.&quot;DeliveryNO&quot;]</text>
   <text name="CustomerName" x="0" y="12.15" width="69" height="5" font="新宋体" size="10">客户名称：[frxDsMain.&quot;CustomerName&quot;]</text>
   <text name="CreateRealName" x="76" y="12.15" width="49" height="5" font="新宋体" size="10">制单人员：[frxDsMain.&quot;CreateRealName&quot;]</text>
   <text name="Contact" x="0" y="18.41" width="69" height="5" font="新宋体" size="10">联系方式：[frxDsMain.&quot;CustomerRealName&quot;] / [frxDsMain.&quot;CustomerPhone&quot;]</text>
   <text name="DeliveryDate" x="76" y="18.41" width="49" height="5" font="新宋体" size="10" format="yyyy年mm月dd日">送货日期：[frxDsMain.&quot;DeliveryDate&quot;]</text>
   <text name="CustomerAddress" x="0" y="24.68" width="125" height="5" font="新宋体" size="10">送货地址：[frxDsMain.&quot;CustomerAddress&quot;]</text>
   <line name="Underline1" x="18.7" y="16.47" width="50" height="0"/>
   <line name="Underline2" x="94.67" y="16.47" width="30" height="0"/>
   <line name="Underline3" x="18.7" y="22.74" width="50" height="0"/>
   <line name="Underline4" x="94.67" y="22.74" width="30" height="0"/>
   <line name="Underline5" x="18.7" y="29" width="106" height="0"/>
   <line name="HeaderTop" x="0" y="30" width="125" height="0"/>
   <line name="HeaderBottom" x="0" y="37" width="125" height="0"/>
   <text name="Header1" x="0" y="30" width="10" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">货号</text>
   <text name="Header2" x="10" y="30" width="55" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">名 称 及 规 格</text>
   <text name="Header3" x="65" y="30" width="10" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">单位</text>
   <text name="Header4" x="75" y="30" width="10" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">数量</text>
   <text name="Header5" x="85" y="30" width="17.5" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">单 价</text>
   <text name="Header6" x="102.5" y="30" width="22.5" height="7" font="新宋体" size="9" bold="true" align="center" valign="center">金  额</text>
   <line name="HeaderRule1" x="0" y="30" width="0" height="7"/>
   <line name="HeaderRule2" x="10" y="30" width="0" height="7"/>
   <line name="HeaderRule3" x="65" y="30" width="0" height="7"/>
   <line name="HeaderRule4" x="75" y="30" width="0" height="7"/>
   <line name="HeaderRule5" x="85" y="30" width="0" height="7"/>
   <line name="HeaderRule6" x="102.5" y="30" width="0" height="7"/>
   <line name="HeaderRule7" x="125" y="30" width="0" height="7"/>
   <text name="RightRemark" x="125.05" y="30.47" width="5" height="67" font="@新宋体" size="10" align="center" valign="center" rotation="270">[frxDsSetting.&quot;RightRemark&quot;]</text>
  </band>
  <band kind="detail" name="MasterData1" height="7" dataset="frxDsDetail" rowsPerPage="15">
   <line name="LineRule1" x="0" y="0" width="0" height="7"/>
   <line name="LineRule2" x="10" y="0" width="0" height="7"/>
   <line name="LineRule3" x="65" y="0" width="0" height="7"/>
   <line name="LineRule4" x="75" y="0" width="0" height="7"/>
   <line name="LineRule5" x="85" y="0" width="0" height="7"/>
   <line name="LineRule6" x="102.5" y="0" width="0" height="7"/>
   <line name="LineRule7" x="125" y="0" width="0" height="7"/>
   <line name="LineBottom" x="0" y="7" width="125" height="0" lineWidth="0.1"/>
   <text name="LineIndex" x="0" y="1.53" width="10" height="4" font="新宋体" size="9" align="center" valign="center">[frxDsDetail.&quot;index&quot;]</text>
   <text name="LineProduct" x="10" y="1.53" width="55" height="4" font="新宋体" size="9" valign="center">[frxDsDetail.&quot;Product&quot;]</text>
   <text name="LineUnit" x="65" y="1.53" width="10" height="4" font="新宋体" size="9" align="center" valign="center">[frxDsDetail.&quot;ProUnit&quot;]</text>
   <text name="LineNum" x="75" y="1.53" width="10" height="4" font="新宋体" size="9" align="center" valign="center">[frxDsDetail.&quot;Num&quot;]</text>
   <text name="LinePrice" x="85" y="1.53" width="17.5" height="4" font="新宋体" size="9" align="right" valign="center" format="%2.2n">[frxDsDetail.&quot;Price&quot;]</text>
   <text name="LineSubTotal" x="102.5" y="1.53" width="22.5" height="4" font="新宋体" size="9" align="right" valign="center" format="%2.2n">[frxDsDetail.&quot;SubTotal&quot;]</text>
  </band>
  <band kind="emptyRow" name="Child1" height="7">
   <line name="EmptyRule1" x="0" y="0" width="0" height="7"/>
   <line name="EmptyRule2" x="10" y="0" width="0" height="7"/>
   <line name="EmptyRule3" x="65" y="0" width="0" height="7"/>
   <line name="EmptyRule4" x="75" y="0" width="0" height="7"/>
   <line name="EmptyRule5" x="85" y="0" width="0" height="7"/>
   <line name="EmptyRule6" x="102.5" y="0" width="0" height="7"/>
   <line name="EmptyRule7" x="125" y="0" width="0" height="7"/>
   <line name="EmptyBottom" x="0" y="7" width="125" height="0" lineWidth="0.1"/>
  </band>
  <band kind="detailFooter" name="Footer1" height="25">
   <text name="TotalCaption" x="1" y="0.68" width="19" height="5" font="新宋体" size="10" bold="true">合计金额：</text>
   <text name="TotalMoneyBig" x="20.1" y="0.68" width="70" height="5" font="新宋体" size="12">[frxDsMain.&quot;TotalMoneyBig&quot;]</text>
   <text name="TotalMoney" x="90.69" y="0.68" width="32" height="5" font="新宋体" size="12" format="%2.2n">￥[frxDsMain.&quot;TotalMoney&quot;]</text>
   <line name="TotalUnderline" x="95.91" y="5.47" width="27" height="0"/>
   <line name="FooterLeft" x="0" y="0" width="0" height="18.5"/>
   <line name="FooterRight" x="125" y="0" width="0" height="18.5"/>
   <line name="FooterMiddle" x="0" y="6.68" width="125" height="0"/>
   <line name="FooterBottom" x="0" y="18.5" width="125" height="0"/>
   <text name="BottomRemark" x="1" y="7.32" width="123" height="10" font="新宋体" size="10" valign="center">备注：[frxDsSetting.&quot;BottomRemark&quot;]</text>
   <text name="CustomerSign" x="1" y="19.32" width="48" height="5" font="新宋体" size="10">客户单位及经手人（盖章）：</text>
   <text name="SenderSign" x="64.15" y="19.32" width="48" height="5" font="新宋体" size="10">送货单位及经手人（盖章）：</text>
  </band>
 </page>
</report>
