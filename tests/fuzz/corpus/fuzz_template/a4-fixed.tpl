<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="送货单">
 <page name="Page1" width="210" height="297" orientation="portrait" marginLeft="15" marginTop="12" marginRight="15" marginBottom="12" font="宋体" size="10.5">
  <band kind="title" name="ReportTitle" height="26.5">
   <picture name="PicLogo" x="0" y="0" width="36" height="12"/>
   <text name="Title" x="36" y="0" width="108" height="12" font="楷体" size="22" bold="true" align="center" valign="center" wrap="false">[frxDsSetting.&quot;DeliveryTitle&quot;]</text>
   <text name="mmLian" x="130" y="0" width="50" height="12" font="宋体" size="11.5" bold="true" align="right" valign="center">① 存根联</text>
   <text name="CustomerName" x="0" y="13" width="82.8" height="6.5" font="宋体" size="10.5" valign="center">客户名称：[frxDsMain.&quot;CustomerName&quot;]</text>
   <text name="DeliveryDate" x="82.8" y="13" width="54" height="6.5" font="宋体" size="10.5" valign="center" format="yyyy年mm月dd日">送货日期：[frxDsMain.&quot;DeliveryDate&quot;]</text>
   <text name="DeliveryNO" x="136.8" y="13" width="43.2" height="6.5" font="宋体" size="10.5" bold="true" align="right" valign="center">NO. [frxDsMain.&quot;DeliveryNO&quot;]</text>
   <text name="CustomerRealName" x="0" y="19.5" width="36" height="6.5" font="宋体" size="10.5" valign="center">联系人：[frxDsMain.&quot;CustomerRealName&quot;]</text>
   <text name="CustomerPhone" x="36" y="19.5" width="46.8" height="6.5" font="宋体" size="10.5" valign="center">电话：[frxDsMain.&quot;CustomerPhone&quot;]</text>
   <text name="CustomerAddress" x="82.8" y="19.5" width="97.2" height="6.5" font="宋体" size="10.5" valign="center">送货地址：[frxDsMain.&quot;CustomerAddress&quot;]</text>
  </band>
  <band kind="columnHeader" name="ColumnHeader" height="8">
   <text name="Header1" x="0" y="0" width="10" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">序号</text>
   <text name="Header2" x="10" y="0" width="60" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">品名及规格</text>
   <text name="Header3" x="70" y="0" width="13" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">单位</text>
   <text name="Header4" x="83" y="0" width="17" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">数量</text>
   <text name="Header5" x="100" y="0" width="24" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">单价</text>
   <text name="Header6" x="124" y="0" width="26" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">金额</text>
   <text name="Header7" x="150" y="0" width="30" height="8" font="宋体" size="10.5" bold="true" align="center" valign="center" frame="all">备注</text>
  </band>
  <band kind="detail" name="DetailRow" height="7.5" dataset="frxDsDetail" rowsPerPage="26">
   <text name="LineIndex" x="0" y="0" width="10" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all">[frxDsDetail.&quot;index&quot;]</text>
   <text name="LineProduct" x="10" y="0" width="60" height="7.5" font="宋体" size="10.5" valign="center" frame="all">[frxDsDetail.&quot;Product&quot;]</text>
   <text name="LineUnit" x="70" y="0" width="13" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all">[frxDsDetail.&quot;ProUnit&quot;]</text>
   <text name="LineNum" x="83" y="0" width="17" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all">[frxDsDetail.&quot;Num&quot;]</text>
   <text name="LinePrice" x="100" y="0" width="24" height="7.5" font="宋体" size="10.5" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;Price&quot;]</text>
   <text name="LineSubTotal" x="124" y="0" width="26" height="7.5" font="宋体" size="10.5" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;SubTotal&quot;]</text>
   <text name="LineRemark" x="150" y="0" width="30" height="7.5" font="宋体" size="10.5" valign="center" frame="all">[frxDsDetail.&quot;Remark&quot;]</text>
  </band>
  <band kind="emptyRow" name="EmptyRow" height="7.5">
   <text name="Empty1" x="0" y="0" width="10" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all"/>
   <text name="Empty2" x="10" y="0" width="60" height="7.5" font="宋体" size="10.5" valign="center" frame="all"/>
   <text name="Empty3" x="70" y="0" width="13" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all"/>
   <text name="Empty4" x="83" y="0" width="17" height="7.5" font="宋体" size="10.5" align="center" valign="center" frame="all"/>
   <text name="Empty5" x="100" y="0" width="24" height="7.5" font="宋体" size="10.5" align="right" valign="center" format="%2.2n" frame="all"/>
   <text name="Empty6" x="124" y="0" width="26" height="7.5" font="宋体" size="10.5" align="right" valign="center" format="%2.2n" frame="all"/>
   <text name="Empty7" x="150" y="0" width="30" height="7.5" font="宋体" size="10.5" valign="center" frame="all"/>
  </band>
  <band kind="detailFooter" name="Footer" height="36">
   <text name="TotalMoneyBig" x="0" y="0" width="124" height="8" font="宋体" size="10.5" bold="true" valign="center" frame="all">合计金额（大写）：[frxDsMain.&quot;TotalMoneyBig&quot;]</text>
   <text name="TotalMoney" x="124" y="0" width="26" height="8" font="宋体" size="10.5" bold="true" align="right" valign="center" format="%2.2n" frame="all">￥[frxDsMain.&quot;TotalMoney&quot;]</text>
   <text name="TotalRest" x="150" y="0" width="30" height="8" frame="all"/>
   <text name="Remark" x="0" y="8" width="180" height="8" font="宋体" size="10.5" valign="center" frame="all">备注：[frxDsMain.&quot;Remark&quot;]</text>
   <text name="CreateRealName" x="0" y="19" width="54" height="6.5" font="宋体" size="10.5" valign="center">制单人：[frxDsMain.&quot;CreateRealName&quot;]</text>
   <text name="SenderSign" x="54" y="19" width="54" height="6.5" font="宋体" size="10.5" valign="center">送货人：</text>
   <text name="ReceiverSign" x="108" y="19" width="72" height="6.5" font="宋体" size="10.5" valign="center">收货单位及经手人（盖章）：</text>
   <text name="BottomRemark" x="0" y="26" width="180" height="10" font="宋体" size="9">[frxDsSetting.&quot;BottomRemark&quot;]</text>
  </band>
  <band kind="pageFooter" name="PageFooter" height="6">
   <text name="PageNumber" x="0" y="0" width="180" height="6" font="宋体" size="8" align="center" valign="center">第 [Page#] 页 / 共 [TotalPages#] 页</text>
  </band>
 </page>
</report>
